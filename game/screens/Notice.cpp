/*
 * Shows one message at a time and takes it away after a time or a touch. While enabled it listens
 * for addresses that failed to open, for fingers going down and for trouble in the settings store.
 * The handlers only show the banner or set a flag; OnUpdate does the hiding.
 */
#include "game/screens/Notice.h"

#include "engine/core/Log.h"
#include "engine/input/InputService.h"
#include "engine/services/PlatformBridge.h"
#include "engine/store/SettingsStore.h"

namespace hc::game {

void Notice::OnEnable() {
    Node::OnEnable();
    Engine& engine = Engine::Current();
    openFailed_ = engine.Service<PlatformBridge>().onOpenFailed.Connect(
        [this](const std::string& address) { Show(kOpenFailedPrefix + address); });
    fingerDown_ = engine.Service<input::InputService>().onFingerDown.Connect(
        [this](const input::Finger&) { touchedSinceShown_ = true; });
    saveTrouble_ = engine.store().troubleBegan.Connect([this] { TellSaveTrouble(); });
    // Trouble that began before this screen existed (a read-only folder is found at start).
    TellSaveTrouble();
}

void Notice::TellSaveTrouble() {
    SettingsStore& store = Engine::Current().store();
    const SettingsStore::Trouble trouble = store.trouble();
    // The order matters: the news is taken only when there is trouble to tell, and once it has
    // been taken a further call shows nothing.
    if (trouble == SettingsStore::Trouble::None || !store.TakeTroubleNews()) return;
    Show(trouble == SettingsStore::Trouble::DiskFull   ? kDiskFull
         : trouble == SettingsStore::Trouble::ReadOnly ? kReadOnly
                                                       : kSaveFailed);
}

void Notice::OnDisable() {
    // The handlers capture `this`, so they must not stay connected once the notice is disabled.
    openFailed_.Disconnect();
    fingerDown_.Disconnect();
    saveTrouble_.Disconnect();
    Node::OnDisable();
}

void Notice::Show(const std::string& text) {
    Log::Info("Notice: " + text);
    if (ui::Label* l = label.get()) l->text = text;
    if (SceneObject* b = banner.get()) b->SetActive(true);
    // A new message replaces the old text and gets the full four seconds again.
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
    // Unscaled time, so the banner also runs out while the game's time is slowed or stopped.
    left_ -= Engine::Current().time().unscaledDeltaTime;
    if (touchedSinceShown_ || left_ <= 0) Hide();
}

}  // namespace hc::game
