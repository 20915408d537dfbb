// Camera size and the end pan.
#include "game/level/GameCamera.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelView.h"

namespace hc::game {

Camera* GameCamera::GetCamera() {
    // Looked up on first use and kept. While the object has no camera the lookup is repeated, and
    // the size getters answer 0.
    if (!cam_) cam_ = Ref<Camera>(sceneObject().GetComponent<Camera>());
    return cam_.get();
}

void GameCamera::SetSize(int multi) {
    Camera* c = GetCamera();
    if (!c) return;
    const double aspect = c->aspect();
    // The smaller aspect decides. At 0.5625 the half height is 1024 / 0.5625 * 0.5, about 910,
    // which makes the view 1024 wide; a wider 0.75 screen keeps that height and sees more at the
    // sides, while a narrower 0.5 screen gets 1024 so the full width still fits.
    c->orthographicSize = kPaintingSize / std::min(aspect, double(kPhoneAspect)) * 0.5 * multi;
}

float GameCamera::GetCameraHeight() {
    Camera* c = GetCamera();
    return c ? float(c->orthographicSize * 2) : 0.f;
}

float GameCamera::GetCameraWidth() {
    Camera* c = GetCamera();
    return c ? float(c->orthographicSize * c->aspect()) : 0.f;
}

void GameCamera::PlayConfetti() {
    if (confetti1) confetti1->Play();
    if (confetti2) confetti2->Play();
}

void GameCamera::EndMoving() {
    LevelCreator* d = levelCreator.get();
    LevelView* view = d ? d->levelView.get() : nullptr;
    const float s = view ? view->transform().localScale().x : 1.f;
    const float w = GetCameraWidth();
    Transform& t = transform();
    const float z = t.position().z;
    // With the painting centred on x = 0, the view's left edge starts 5 units inside the
    // painting's left edge, and the pan ends with the right edges level. At scale 2 and half width
    // 512, x runs from -507 to 512.
    t.SetPosition({w - s * 512 + kEndPanInset, kEndPanHeight, z});
    // Must come before the new sequence is made, since both carry the same id.
    StopMoving();
    if (dragCamera) dragCamera->SetEnabled(false);
    auto seq =
        Sequence::Make()
            ->Append(Tween::Move(sceneObject(), {s * 512 - w, kEndPanHeight, z}, kEndPanDuration)
                         ->SetEase(Ease::Linear))
            ->SetId("end_moving");
    seq->SetOwner(this);
    sequences.push_back(seq);
    auto grace = Sequence::Make()->AppendInterval(kEndPanGrace)->AppendCallback([this] {
        downConnection_ = Engine::Current().Service<input::InputService>().onFingerDown.Connect(
            [this](const input::Finger& f) { OnDown(f); });
    });
    grace->SetOwner(this);
    sequences.push_back(grace);
}

void GameCamera::StopMoving() {
    StopTween("end_moving", false);
}

void GameCamera::OnDown(const input::Finger&) {
    // One touch is enough, so the handler drops itself. Dragging comes back here, on the touch,
    // and not when the pan runs out.
    downConnection_.Disconnect();
    StopMoving();
    if (dragCamera) dragCamera->SetEnabled(true);
}

}  // namespace hc::game
