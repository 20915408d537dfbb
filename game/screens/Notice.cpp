#include "game/screens/Notice.h"

#include "engine/input/InputService.h"
#include "engine/services/PlatformBridge.h"

namespace hc::game {

void Notice::OnEnable() {
    Node::OnEnable();
    Engine& engine = Engine::Current();
    openFailed_ = engine.Service<PlatformBridge>().onOpenFailed.Connect(
        [this](const std::string& address) { Show(kOpenFailedPrefix + address); });
    fingerDown_ = engine.Service<input::InputService>().onFingerDown.Connect(
        [this](const input::Finger&) { touchedSinceShown_ = true; });
}

void Notice::OnDisable() {
    openFailed_.Disconnect();
    fingerDown_.Disconnect();
    Node::OnDisable();
}

void Notice::Show(const std::string& text) {
    if (ui::Label* l = label.get()) l->text = text;
    if (SceneObject* b = banner.get()) b->SetActive(true);
    left_ = kSeconds;
    // The touch that pressed the button which failed must not take the banner away at once.
    touchedSinceShown_ = false;
}

void Notice::Hide() {
    if (SceneObject* b = banner.get()) b->SetActive(false);
    left_ = 0;
}

bool Notice::IsShown() const {
    const SceneObject* b = banner.get();
    return b && b->activeSelf();
}

std::string Notice::text() const {
    const ui::Label* l = label.get();
    return l ? l->text : std::string();
}

void Notice::OnUpdate() {
    if (!IsShown()) return;
    left_ -= Engine::Current().time().unscaledDeltaTime;
    if (touchedSinceShown_ || left_ <= 0) Hide();
}

}  // namespace hc::game
