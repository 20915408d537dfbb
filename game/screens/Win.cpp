/*
 * Runs the end of a level, from the win event to whatever follows it. OnWin fills and opens the
 * screen with its controls hidden, and a delayed Reveal brings them in. Next credits the coins
 * first, then either waits for an answer to the special-level offer or goes straight to NextLevel.
 * Both answers drop the two popup connections before they move on, and neither passes through the
 * crediting step again.
 */
#include "game/screens/Win.h"

#include "game/framework/Events.h"
#include "game/framework/LocalStorage.h"
#include "game/level/AnalyticsEvents.h"
#include "game/level/GameCamera.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelView.h"
#include "game/screens/Emoji.h"
#include "game/screens/LevelCollection.h"
#include "game/screens/LevelCollectionController.h"
#include "game/screens/PopupLevelSpecial.h"
#include "game/screens/UiManager.h"
#include "game/services/SoundManager.h"

namespace hc::game {

void Win::Subscribe() {
    // A second call while connected does nothing, so one win cannot run OnWin twice.
    if (win_.connected()) return;
    win_ = Events::Win.Add(this, &Win::OnWin);
}

void Win::OnWin() {
    LevelCreator* d = levelCreator.get();
    if (d && d->gameCamera) d->gameCamera->PlayConfetti();
    if (SoundManager* s = SoundManager::instance.get()) s->PlaySfx(s->winClip);
    if (levelImage && d && d->levelData) levelImage->sprite = LevelSprite(*d->levelData);
    if (buttonNext) buttonNext->Deactivate();
    if (buttonLevelCollection) buttonLevelCollection->Deactivate();
    if (rewardBox) rewardBox->SetActive(false);
    Activate();
    for (Emoji* face : {sadEmoji.get(), smileEmoji.get(), loveEmoji.get()}) {
        if (!face) continue;
        face->Deactivate();
        face->SetScale(kFaceScale);
    }
    // The callback fires after the delay, when the screen may already be gone, so it holds a Ref
    // and tests it before the call.
    Ref<Win> self(this);
    Sequence(Delay(kRevealDelay), Complete([self]() {
                 if (self) self->Reveal();
             }));
    // The special level starts no mission, so it completes none.
    if (d && d->levelData && d->levelMode == LevelMode::Normal)
        AnalyticsEvents::SendMissionComplete(*d->levelData, d->MissionStartedType);
    if (levelText) levelText->Deactivate();
}

void Win::Reveal() {
    if (rewardTxt) rewardTxt->text = CoinRewardTxt;
    if (rewardBox) rewardBox->SetActive(true);
    if (buttonNext) buttonNext->Activate();
    const float xs[] = {-kFaceX, 0, kFaceX};
    int i = 0;
    for (Emoji* face : {sadEmoji.get(), smileEmoji.get(), loveEmoji.get()}) {
        // The index advances before the empty check, so a missing face leaves a gap: without the
        // smile, the love face still goes to 150.
        const float x = xs[i++];
        if (!face) continue;
        face->SetPositionX(x);
        face->Activate();
    }
}

void Win::OnEmojiClicked(Emoji& emoji) {
    for (Emoji* face : {sadEmoji.get(), smileEmoji.get(), loveEmoji.get()})
        if (face && face != &emoji) face->Deactivate();
}

void Win::OnNextLevelButtonClicked() {
    // The coins are added on every call and before the offer is made, so a balance of 10000
    // becomes 60000 whichever way the player then goes.
    LocalStorage::SetInt(LocalStorageKey::RoomDecorCoin,
                         LocalStorage::GetInt(LocalStorageKey::RoomDecorCoin) + CoinReward);
    if (LevelCreator* d = levelCreator.get()) d->levelMode = LevelMode::Normal;
    if (OfferSpecialLevel()) return;
    NextLevel();
}

bool Win::OfferSpecialLevel() {
    LevelCreator* d = levelCreator.get();
    UiManager* ui = UiManager::instance.get();
    PopupLevelSpecial* popup = ui ? ui->popupLevelSpecial.get() : nullptr;
    // Equal pointers mean that the level just won is the special one, which must not offer itself
    // again.
    if (!d || !d->levelData || !d->specialData || !popup || d->levelData == d->specialData)
        return false;
    const int n = d->levelData->Number();
    // Level 10 gets the offer and level 7 does not. Zero has to be excluded by its own test, since
    // 0 % 5 is also 0.
    if (n <= 0 || n % kSpecialOfferEvery != 0 || d->specialData->IsCompleted()) return false;
    // Returning true leaves the win screen waiting behind the popup; one of these two signals has
    // to arrive before anything moves on.
    specialClosed_ = popup->OnPopupClosed.Connect([this] { OnSpecialPopupClosed(); });
    playSpecial_ = popup->OnPlaySpecial.Connect([this] { OnPlaySpecialLevel(); });
    popup->Activate();
    return true;
}

void Win::OnSpecialPopupClosed() {
    specialClosed_.Disconnect();
    playSpecial_.Disconnect();
    NextLevel();
}

void Win::OnPlaySpecialLevel() {
    specialClosed_.Disconnect();
    playSpecial_.Disconnect();
    Deactivate();
    if (LevelCreator* d = levelCreator.get()) d->PlaySpecialLevel();
}

void Win::NextLevel() {
    Deactivate();
    LevelCreator* d = levelCreator.get();
    LevelView* view = d ? d->levelView.get() : nullptr;
    // A story ending takes over here: no scene or level is loaded, and the ending's own buttons
    // lead on.
    if (view && view->endUI) {
        view->endUI->SetActive(true);
        d->ChangeGameCanvasForUI();
        return;
    }
    // A missing driver or level data also ends in the decoration scene, so `d` is known to be set
    // at the LoadLevel call below.
    if (!d || !d->levelData || d->levelData->levelAddress() != "Level1") {
        Engine::Current().scenes().Load(kHomeDecorScene);
        return;
    }
    d->LoadLevel(LevelManager::GetCurrentLevelData());
}

void Win::OnLevelsButtonClicked() {
    Deactivate();
    LevelCollection::Open(false);
    UiManager* ui = UiManager::instance.get();
    if (ui && ui->levelCollection && ui->levelCollection->buttonBack)
        ui->levelCollection->buttonBack->Deactivate();
    if (auto* c = LevelCollectionController::instance.get()) {
        LevelCreator* d = levelCreator.get();
        // Without a driver the collection is handed a null level.
        c->JumpToLevel(d ? d->levelData : nullptr);
    }
}

}  // namespace hc::game
