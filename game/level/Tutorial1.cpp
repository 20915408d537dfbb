/*
 * Runs the lesson as a chain of one-way steps. OnStart locks zoom and the second item and listens
 * for both finds; the first find unlocks them and starts the zoom guide. OnUpdate polls for finds
 * that came without an event and watches the scale to swap step2 for hand2. The firstDone_ and
 * secondDone_ flags let a find arrive by either path yet act once.
 */
#include "game/level/Tutorial1.h"

#include "game/level/LevelView.h"
#include "game/level/PinchZoom.h"

namespace hc::game {

namespace {
void Show(const Ref<Node>& n, bool on) {
    if (!n) return;
    if (on)
        n->Activate();
    else
        n->Deactivate();
}
void Selectable(const Ref<CollectableItem>& item, bool on) {
    if (item)
        if (auto* s = item->selectable()) s->SetEnabled(on);
}
}  // namespace

void Tutorial1::OnStart() {
    if (levelView) levelView->CanZoom = false;
    if (pinchScale) pinchScale->SetEnabled(false);
    Selectable(secondItem, false);
    if (firstItem) first_ = firstItem->OnFoundItem.Add(this, &Tutorial1::OnFirstItemFound);
    if (secondItem) second_ = secondItem->OnFoundItem.Add(this, &Tutorial1::OnSecondItemFound);
}

void Tutorial1::OnFirstItemFound() {
    if (firstDone_) return;
    firstDone_ = true;
    if (levelView) levelView->CanZoom = true;
    if (pinchScale) pinchScale->SetEnabled(true);
    Show(handClickTut, false);
    Selectable(secondItem, true);
    if (!zoomTut) return;
    zoomTut->transform().SetLocalScale(Vec3(kZoomGuideStartScale, kZoomGuideStartScale, 1));
    zoomTut->Activate();
    // The callback runs about 1.5 s later (1 s of delay, 0.5 s of scaling), so it tests this
    // reference before using the guide.
    Ref<Tutorial1> self(this);
    zoomTut->Sequence(zoomTut->Delay(kZoomGuideDelay),
                      zoomTut->Scale(kZoomGuideSeconds, kZoomGuideScale, kZoomGuideScale, 1),
                      zoomTut->Complete([self] {
                          if (self) self->OnZoomGuideShown();
                      }));
}

void Tutorial1::OnZoomGuideShown() {
    Show(handZoomTut, true);
}

void Tutorial1::CatchUpWithRestoredFinds() {
    if (!firstDone_ && firstItem && firstItem->IsFound()) OnFirstItemFound();
    if (!secondDone_ && secondItem && secondItem->IsFound()) OnSecondItemFound();
}

void Tutorial1::OnUpdate() {
    CatchUpWithRestoredFinds();
    // Hiding step2 also ends this check: at scale 3.6 the guides swap once, and later frames
    // return here.
    if (!step2 || !step2->sceneObject().activeSelf() || !levelView) return;
    if (levelView->GetScaleX() > kStep2Zoom) {
        Show(step2, false);
        if (pinchScale) pinchScale->SetEnabled(true);
        Show(hand2, true);
    }
}

void Tutorial1::OnSecondItemFound() {
    if (secondDone_) return;
    secondDone_ = true;
    Show(step2, false);
    Show(hand2, false);
}

void Tutorial1::OnDestroy() {
    if (screenLayer) Destroy(screenLayer.get());
    Entity::OnDestroy();
}

}  // namespace hc::game
