// Special-level camera rig.
#include "game/level/CameraPivot.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "game/services/ComfortManager.h"

namespace hc::game {

// References already set are kept; only empty ones are looked up on this object.
void CameraPivot::OnCreate() {
    Node::OnCreate();
    if (!dragCamera)
        dragCamera = Ref<input::CameraDrag>(sceneObject().GetComponent<input::CameraDrag>());
    if (!positionConstraint)
        positionConstraint = Ref<input::LocalPositionConstraint>(
            sceneObject().GetComponent<input::LocalPositionConstraint>());
    Engine& e = Engine::Current();
    e.SetTargetFrameRate(60);
    // Read once here; without a camera the 9:16 default stays.
    if (_camera) aspect = float(_camera->aspect());
    auto& in = e.Service<input::InputService>();
    down_ = in.onFingerDown.Connect([this](const input::Finger& f) { OnDown(f); });
    up_ = in.onFingerUp.Connect([this](const input::Finger& f) { OnUp(f); });
}

// Counts on a copy of Use that leaves out touches on the GUI and drops its required finger count.
int CameraPivot::CountFingers() const {
    input::FingerFilter f = Use;
    f.ignoreStartedOverGui = f.ignoreIsOverGui = true;
    f.requiredFingerCount = 0;
    return int(Engine::Current().Service<input::InputService>().GetFingers(f).size());
}

// The first touch arms OnLateUpdate for good. A pan begins only when a touch brings the count to
// exactly two; a third finger ends it.
void CameraPivot::OnDown(const input::Finger&) {
    isStart = true;
    if (CountFingers() == 2) {
        input::FingerFilter f = Use;
        f.requiredFingerCount = 0;
        // Gives the pan its starting point. Without it the first step would be measured from the
        // -100000 default and throw the rig to a bound.
        prevScreenCenter =
            input::ScreenCenter(Engine::Current().Service<input::InputService>().GetFingers(f));
        isRecord = true;
    } else {
        isRecord = false;
    }
}

// Never turns recording on, so going from three fingers back to two does not resume the pan.
void CameraPivot::OnUp(const input::Finger&) {
    if (CountFingers() != 2) isRecord = false;
}

void CameraPivot::OnLateUpdate() {
    if (!isStart) return;
    SceneObject* camObject =
        cameraTransform ? cameraTransform.get() : (_camera ? &_camera->sceneObject() : nullptr);
    const float camZ = camObject ? camObject->transform().position().z : transform().position().z;
    currentLayer = nullptr;
    for (auto& layer : layers) {
        // Layers level with or behind the camera are skipped and the first one left becomes
        // current, so the list must run from near to far.
        if (!layer || layer->transform().position().z <= camZ) continue;
        if (!currentLayer) {
            currentLayer = layer;
        } else if (auto* group = layer->sceneObject().GetComponent<ui::CanvasGroup>()) {
            // Layers beyond the current one show in full again once the rig backs away.
            group->alpha = 1;
        }
    }
    if (!currentLayer) {
        // With no layer ahead the range closes to zero and the clamp below holds the rig at x = 0,
        // y = 0.
        minX = maxX = minY = maxY = 0;
    } else {
        const float d = std::fabs(camZ - currentLayer->transform().position().z);
        // At distance 100 and aspect 9:16 the view is about 115.5 high and 65 wide, so a layer 200
        // wide lets x run from about -67.5 to 67.5.
        const float H = 2 * d * kTanHalfFov, W = H * aspect;
        const Rect r = currentLayer->rect();
        minX = W / 2 - r.width / 2;
        maxX = r.width / 2 - W / 2;
        minY = H / 2 - r.height / 2;
        maxY = r.height / 2 - H / 2;
        // At distance 75 the alpha is 0.5; from 150 outwards it is 1.
        if (auto* group = currentLayer->sceneObject().GetComponent<ui::CanvasGroup>())
            group->alpha = std::min(d / kFadeDistance, 1.f);
    }
    Vec3 p = transform().position();
    input::FingerFilter f = Use;
    f.requiredFingerCount = 0;
    const auto fingers = Engine::Current().Service<input::InputService>().GetFingers(f);
    if (fingers.size() == 2 && isRecord) {
        const Vec2 c = input::ScreenCenter(fingers);
        // The rig moves against the fingers so the picture follows them: 40 pixels to the right
        // lowers x by 10.
        p.x -= (c.x - prevScreenCenter.x) * kPanFactor;
        p.y -= (c.y - prevScreenCenter.y) * kPanFactor;
        prevScreenCenter = c;
    }
    // Runs without fingers too, since a change of depth alone moves the bounds.
    if (p.x < minX)
        p.x = minX;
    else if (p.x > maxX)
        p.x = maxX;
    if (p.y < minY)
        p.y = minY;
    else if (p.y > maxY)
        p.y = maxY;
    transform().SetPosition(p);
}

// Dragging is off during the return so that it does not compete with the tween, and the callback
// restores it after the move ends.
void CameraPivot::OnComplete() {
    if (dragCamera) dragCamera->SetEnabled(false);
    const float z = positionConstraint ? positionConstraint->minZ : 0.f;
    auto seq = Sequence::Make()
                   ->Append(Tween::Move(sceneObject(), {0, 0, z},
                                        ComfortManager::MotionSeconds(kReturnDuration)))
                   ->AppendCallback([this] {
                       if (dragCamera) dragCamera->SetEnabled(true);
                   });
    seq->SetOwner(this);
    sequences.push_back(seq);
}

}  // namespace hc::game
