/*
 * Builds the bead and keeps it at the end of the fill. AddFillMark wires the references, then each
 * late update reads fillAmount and the track's width, moves the bead and switches its picture.
 */
#include "game/screens/FillMark.h"

#include <algorithm>

#include "game/screens/SceneKit.h"
#include "game/services/ComfortManager.h"

namespace hc::game {

bool FillMark::showing() const {
    const SceneObject* pic = picture.get();
    return pic && pic->activeSelf();
}

void FillMark::OnLateUpdate() {
    ui::RoundedRect* bar = fill.get();
    RectTransform* t = track.get();
    auto* self = sceneObject().GetComponent<RectTransform>();
    if (!bar || !t || !self) return;
    const float amount = std::clamp(bar->fillAmount, 0.f, 1.f);
    // The bead is anchored at the track's centre, so x runs from minus half to plus half its
    // width: 0.75 on a 400-unit track gives 100.
    self->SetAnchoredPosition({(amount - 0.5f) * t->rect().width, self->anchoredPosition().y});
    const bool on = amount > 0 && ComfortManager::ShapeMarks();
    // Only the child picture is switched, and just on a change; the bead carrying this component
    // stays active.
    if (SceneObject* pic = picture.get(); pic && pic->activeSelf() != on) pic->SetActive(on);
}

FillMark* AddFillMark(SceneObject& track, ui::RoundedRect& fill, float size) {
    using namespace kit;
    SceneObject* bead = Rect(&track, "FillMark", at::kCenter, {0, 0}, {size, size});
    auto* mark = bead->AddComponent<FillMark>();
    mark->fill = Ref<ui::RoundedRect>(&fill);
    mark->track = Ref<RectTransform>(track.GetComponent<RectTransform>());
    SceneObject* picture = Stretch(bead, "Bead");
    Panel(picture, palette::kInk, size / 2, false)->raycastTarget = false;
    Panel(Rect(picture, "Core", at::kCenter, {0, 0}, {size / 2, size / 2}), palette::kWhite,
          size / 4, false)
        ->raycastTarget = false;
    mark->picture = Ref<SceneObject>(picture);
    picture->SetActive(false);
    return mark;
}

}  // namespace hc::game
