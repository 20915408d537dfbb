#include "game/screens/CollectableItemUi.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/level/GameCamera.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelView.h"
#include "game/screens/Game.h"

namespace hc::game {

namespace {

std::string Fraction(int a, int b) {
    return std::to_string(a) + "/" + std::to_string(b);
}

}  // namespace

LevelCreator* CollectableItemUi::Driver() const {
    return game ? game->levelCreator.get() : nullptr;
}

void CollectableItemUi::SetScrollEnabled(bool on) const {
    if (LevelCreator* d = Driver(); d && d->scrollRect) d->scrollRect->SetEnabled(on);
}

int CollectableItemUi::NumberItemFound() const {
    LevelCreator* d = Driver();
    LevelView* view = d ? d->levelView.get() : nullptr;
    if (!view || !data) return 0;
    return std::max(0, view->FoundCountOf(data->id) - flying_);
}

void CollectableItemUi::SetData(CollectableItemDataPtr d, int total) {
    data = std::move(d);
    if (svgImage && data) svgImage->sprite = data->shadowSprite;
    if (foundImage) {
        if (data) foundImage->sprite = data->sprite;
        foundImage->sceneObject().SetActive(false);
    }
    TotalItem = total;
    if (ShapeMark* m = foundMark.get()) m->Show(false);
    if (number) number->text = Fraction(NumberItemFound(), TotalItem);
}

void CollectableItemUi::ChangeNumberFound() {
    const int found = NumberItemFound();
    if (found >= TotalItem) {
        if (number) number->sceneObject().SetActive(false);
        if (checkMark) checkMark->SetActive(true);
        if (ShapeMark* m = foundMark.get()) m->Show(true);
        // A small pop so the finished kind catches the eye.
        SetScale(1.15);
        Sequence(Scale(0.25, 1)->SetEase(Ease::OutBack));
    } else if (number) {
        number->text = Fraction(found, TotalItem);
    }
}

Vec3 CollectableItemUi::WorldTarget() const {
    const Vec3 pixel = transform().position();  // overlay elements sit in screen pixels
    LevelCreator* d = Driver();
    Camera* cam = d && d->gameCamera ? d->gameCamera->GetCamera() : nullptr;
    if (!cam) return Vec3(0.f);
    Vec3 w = cam->ScreenToWorldPoint(Vec3(pixel.x, pixel.y, 10.f));
    w.z = 0;
    return w;
}

void CollectableItemUi::OnFound(Vec3 pos, std::function<void()> onComplete) {
    Game* hud = game.get();
    const float v = hud ? hud->GetViewPortWidth() : 0.f;
    const int i = hud ? hud->GetCurrentIndex(*this) : 0;
    ++flying_;
    SetScrollEnabled(false);
    float x = 0;
    if (auto* canvas = sceneObject().GetComponentInParent<ui::Canvas>()) {
        // (p − 0.5) × canvas width, with p the card's fraction of the screen's width, written
        // so that a card exactly on the 110 line lands on it without rounding.
        const float screenWidth = canvas->screenSize().x;
        const float canvasWidth = canvas->canvasSize().x;
        if (screenWidth > 0)
            x = transform().position().x * canvasWidth / screenWidth - canvasWidth / 2;
    }
    if (hud && (x < Game::kEdgeInset - v / 2 || x > v / 2 - Game::kEdgeInset)) {
        Ref<CollectableItemUi> self(this);
        hud->MoveItemGroup(float(i) * Game::kCardWidth + float(i) * Game::kCardSpacing,
                           [self, pos, onComplete]() {
                               if (self) self->FlyFrom(pos, onComplete);
                           });
        return;
    }
    FlyFrom(pos, std::move(onComplete));
}

void CollectableItemUi::FlyFrom(Vec3 pos, std::function<void()> onComplete) {
    Ref<CollectableItemUi> self(this);
    Ref<LevelCreator> driver(Driver());
    auto finish = [self, driver, onComplete]() {
        if (self) {
            self->flying_ -= 1;
            self->ChangeNumberFound();
        }
        if (onComplete) onComplete();
        // The strip scrolls again even when the card went with its level during the flight.
        if (driver && driver->scrollRect) driver->scrollRect->SetEnabled(true);
    };
    if (driver)
        driver->StarFly(pos, WorldTarget(), finish);
    else
        finish();
}

}  // namespace hc::game
