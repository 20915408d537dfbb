/*
 * Runs the home screen from its first frame to the start of a level. Set-up picks the map to show,
 * lets it appear and brings the play button in; each later win goes through UpdateCurrentMap,
 * which hides both buttons and has a delayed sequence bring one back. Wins that come while the
 * screen is hidden wait in wonSinceShown_, which OnEnable replays. The delayed callbacks hold a
 * Ref and test it, since they run after the method that made them has returned.
 */
#include "game/screens/Home.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderService.h"
#include "game/framework/Events.h"
#include "game/level/IndicatorManager.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelManager.h"
#include "game/screens/Game.h"
#include "game/screens/UiManager.h"

namespace hc::game {

// Calling this again changes nothing; a second connection would report each win twice.
void Home::Subscribe() {
    if (win_.connected()) return;
    win_ = Events::Win.Add(this, &Home::OnWin);
}

void Home::OnWin() {
    LevelCreator* d = LevelCreator::instance.get();
    if (!setUp_ || !d || !d->levelData || d->levelMode != LevelMode::Normal) return;
    if (sceneObject().activeInHierarchy()) {
        UpdateCurrentMap(d->levelData);
        return;
    }
    wonSinceShown_.push_back(d->levelData);
}

void Home::OnStart() {
    Node::OnStart();
    SetUp();
}

void Home::OnEnable() {
    Node::OnEnable();
    // The home screen hides the painting wholly: nothing under it needs drawing.
    if (auto* render = Engine::Current().FindService<RenderService>())
        render->SetFrameCovered(this, true);
    if (auto* m = IndicatorManager::instance.get()) m->ShowRoot(false);
    if (!setUp_) return;  // the set-up, on the first frame, shows the map as it is
    // Leaving the screen stops its animations where they were: end them now.
    if (currentMap) currentMap->Settle(wonSinceShown_);
    // Settling ends the map's own animations, but a button that was still due may not have come.
    // Offer it before the replay below, because UpdateCurrentMap hides both buttons again and
    // times its own offer.
    const bool offered = (buttonPlay && buttonPlay->sceneObject().activeSelf()) ||
                         (buttonNextMap && buttonNextMap->sceneObject().activeSelf());
    if (!offered) OfferNext();
    std::vector<LevelDataPtr> won;
    // The queue is emptied before the replay, so no win is shown again the next time the screen
    // opens.
    won.swap(wonSinceShown_);
    for (const LevelDataPtr& level : won) UpdateCurrentMap(level);
}

void Home::OnDisable() {
    Node::OnDisable();
    if (auto* render = Engine::Current().FindService<RenderService>())
        render->SetFrameCovered(this, false);
    if (auto* m = IndicatorManager::instance.get()) m->ShowRoot(true);
}

void Home::SetUp() {
    setUp_ = true;
    wonSinceShown_.clear();
    if (maps.empty()) {
        Log::Error("Home: there are no maps to show");
        FillTexts();
        ShowPlay();
        return;
    }
    // -1 stands for no unfinished map. With three maps and only the first finished the index
    // becomes 1; with all three finished it becomes 2 and the flag is set.
    currentMapIndex = -1;
    for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i] && !maps[i]->AllCompleted()) {
            currentMapIndex = int(i);
            break;
        }
    if (currentMapIndex < 0) {
        allMapCompletetd_ = true;
        currentMapIndex = int(maps.size()) - 1;
    }
    currentMap = maps[size_t(currentMapIndex)];
    for (auto& m : maps)
        if (m && m != currentMap) m->Deactivate();
    FillTexts();
    ShowBackground();
    // Started before the check for a missing map, so the play button comes even then. Appear's
    // callback may ask for it too; ShowPlay ignores whichever comes second.
    PlayAfterALook();
    Map* map = currentMap.get();
    if (!map) {
        Log::Error("Home: map " + std::to_string(currentMapIndex + 1) + " is missing");
        return;
    }
    Ref<Home> self(this);
    auto onComplete = [self]() {
        if (self) self->ShowPlay();
    };
    const LevelDataPtr current = LevelManager::GetCurrentLevelData();
    if (LevelManager::GetLevelIndex(current) != 0) {
        map->Appear(onComplete, true);
        return;
    }
    // The very first level is played straight away: the driver has started it already.
    map->Appear(onComplete, false);
    Deactivate();
    UiManager* ui = UiManager::instance.get();
    LevelCreator* d = LevelCreator::instance.get();
    // The HUD returns only if the driver really has a level view up.
    if (ui && ui->game && d && d->levelView) ui->game->Activate();
}

void Home::FillTexts() {
    const LevelDataPtr current = LevelManager::GetCurrentLevelData();
    if (levelText) levelText->SetData(std::vector<std::string>{current ? current->name : ""});
    if (mapText) mapText->SetData(std::vector<int>{currentMapIndex + 1});
    if (mapName) mapName->text = currentMap ? currentMap->title : "";
}

void Home::ShowBackground() {
    if (background && currentMap) background->sprite = currentMap->backgroundSprite;
}

void Home::ShowPlay() {
    if (buttonPlay && !buttonPlay->sceneObject().activeSelf()) buttonPlay->Activate();
}

void Home::PlayAfterALook() {
    Ref<Home> self(this);
    Sequence(Delay(kPlayDelay), Complete([self]() {
                 if (self) self->ShowPlay();
             }));
}

// With two maps, finishing index 0 offers the next map; finishing index 1 finds none after it,
// sets the flag and offers play from then on.
void Home::OfferNext() {
    Map* map = currentMap.get();
    if (map && map->AllCompleted() && !allMapCompletetd_) {
        if (currentMapIndex + 1 < int(maps.size())) {
            if (buttonNextMap) buttonNextMap->Activate();
            return;
        }
        allMapCompletetd_ = true;
    }
    ShowPlay();
}

void Home::UpdateCurrentMap(const LevelDataPtr& levelData) {
    if (buttonPlay) buttonPlay->Deactivate();
    if (buttonNextMap) buttonNextMap->Deactivate();
    Map* map = currentMap.get();
    if (map) map->UpdateMapUis(levelData);
    Ref<Home> self(this);
    if (map && map->AllCompleted()) {
        if (allMapCompletetd_) {
            ShowPlay();
        } else {
            Sequence(Delay(kAfterCompletion), Complete([self]() {
                         if (self) self->OfferNext();
                     }));
        }
    } else {
        Sequence(Delay(kAfterCompletion), Complete([self]() {
                     if (self) self->ShowPlay();
                 }));
    }
    // Filled last, as the win may have changed which level is the current one.
    FillTexts();
}

void Home::OnNextMapButtonClicked() {
    if (buttonNextMap) buttonNextMap->Deactivate();
    if (currentMapIndex + 1 >= int(maps.size())) {
        Log::Warning("Home: there is no map after map " + std::to_string(currentMapIndex + 1));
        ShowPlay();
        return;
    }
    // The old map must go while currentMap still points to it.
    if (currentMap) currentMap->Deactivate();
    ++currentMapIndex;
    currentMap = maps[size_t(currentMapIndex)];
    Ref<Home> self(this);
    if (currentMap)
        currentMap->Appear(
            [self]() {
                if (self) self->ShowPlay();
            },
            true);
    ShowBackground();
    PlayAfterALook();
    FillTexts();
}

void Home::OnPlayButtonClicked() {
    LevelCreator* d = LevelCreator::instance.get();
    if (!d) {
        Log::Warning("Home: there is no level driver to play the level");
        return;
    }
    // Asked for while the screen still covers the painting; Deactivate then lifts the cover
    // through OnDisable.
    d->LoadLevel(LevelManager::GetCurrentLevelData());
    Deactivate();
}

}  // namespace hc::game
