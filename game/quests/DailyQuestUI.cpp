/*
 * Runs the quest board: its rows, its points bar and its three reward boxes. Opening rebuilds the
 * rows from today's quests and closing destroys them. Points and the highest opened box live in
 * local storage, so the views are redrawn from there, and a reward is stored and paid before its
 * animation starts.
 */
#include "game/quests/DailyQuestUI.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/framework/LocalStorage.h"
#include "game/level/GameCamera.h"
#include "game/level/IndicatorManager.h"
#include "game/level/LevelCreator.h"
#include "game/quests/DailyQuestConfig.h"

namespace hc::game {

namespace {
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void DailyQuestUI::OpenPopup() {
    Show(popup, true);
    if (IndicatorManager* m = IndicatorManager::instance.get()) m->ShowRoot(false);
    // Clears rows left from an earlier opening, so opening twice does not double the list.
    DestroyRows();
    DailyQuestConfig* config = DailyQuestConfig::Instance();
    if (config && itemsPos && rowTemplate) {
        const auto& quests = config->GetQuestToday();
        for (size_t i = 0; i < quests.size(); ++i) {
            DailyQuestUIItem* row = rowTemplate(*itemsPos);
            if (!row) continue;
            if (auto* rt = row->sceneObject().GetComponent<RectTransform>()) {
                const Vec2 p = rt->anchoredPosition();
                // Rows start at the template's own place and each goes one spacing lower. A row
                // that could not be made leaves its gap, since the offset uses the quest's index.
                rt->SetAnchoredPosition({p.x, p.y - kRowSpacing * float(i)});
            }
            row->InitData(quests[i]);
            rows_.emplace_back(row);
        }
    }
    ChangeViewTimeLine();
    ChangeViewBox();
}

void DailyQuestUI::ClosePopup() {
    Show(popup, false);
    if (IndicatorManager* m = IndicatorManager::instance.get()) m->ShowRoot(true);
    DestroyRows();
}

void DailyQuestUI::DestroyRows() {
    for (auto& row : rows_)
        if (row) Destroy(&row->sceneObject());
    rows_.clear();
}

void DailyQuestUI::ChangeViewTimeLine() {
    const int points = LocalStorage::GetInt(LocalStorageKey::SaveGameQuestPoint);
    // The bar stops at full, while the text below shows the real total even past the last step.
    if (fill) fill->fillAmount = std::clamp(float(points) / float(Step3), 0.f, 1.f);
    if (pointsTxt) pointsTxt->text = std::to_string(points) + "/" + std::to_string(Step3);
}

// Only switches boxes to open; it does not turn one back to closed. A stored value of 2 opens the
// first two and leaves the third as it is.
void DailyQuestUI::ChangeViewBox() {
    const int opened = LocalStorage::GetInt(LocalStorageKey::SaveGameQuestReward);
    const Ref<SceneObject>* boxes[3][2] = {{&iconReward1, &iconReward1Open},
                                           {&iconReward2, &iconReward2Open},
                                           {&iconReward3, &iconReward3Open}};
    for (int k = 0; k < 3; ++k)
        if (opened >= k + 1) {
            Show(*boxes[k][0], false);
            Show(*boxes[k][1], true);
        }
}

// Pays every box reached but not yet opened in one go. With points at Step2 and nothing opened,
// the first two hint amounts are added and 2 is stored; a second call then finds nothing new and
// returns.
void DailyQuestUI::CheckReward() {
    ChangeViewTimeLine();
    const int points = LocalStorage::GetInt(LocalStorageKey::SaveGameQuestPoint);
    const int opened = LocalStorage::GetInt(LocalStorageKey::SaveGameQuestReward);
    if (points < Step1) return;
    constexpr int kThreshold[3] = {Step1, Step2, Step3};
    constexpr int kHints[3] = {HintStep1, HintStep2, HintStep3};
    int hintAdd = 0, highest = 0;
    for (int k = 1; k <= 3; ++k)
        if (points >= kThreshold[k - 1] && opened < k) {
            hintAdd += kHints[k - 1];
            highest = k;
        }
    if (hintAdd == 0) return;
    // Storing the highest box is what keeps the same reward from being paid again.
    LocalStorage::SetInt(LocalStorageKey::SaveGameQuestReward, highest);
    SettingsStore& store = Engine::Current().store();
    store.SetInt(StoredKeys::kHintQty,
                 store.GetInt(StoredKeys::kHintQty, StoredKeys::kHintQtyHudDefault) + hintAdd);
    gameCtrl.UpdateHintUi();
    StartRoutine(ShowBoxRewardVfx(hintAdd));
}

// Purely visual, as the hints are already in the store. The boxes change to open only after the
// banner has shown for a while, together with the confetti.
Routine DailyQuestUI::ShowBoxRewardVfx(int hintAdd) {
    if (boxWpText) boxWpText->text = "+" + std::to_string(hintAdd) + " hints";
    Show(boxWp, true);
    co_await Wait(kBannerShowSeconds);
    ChangeViewBox();
    if (LevelCreator* d = levelCreator.get(); d && d->gameCamera) d->gameCamera->PlayConfetti();
    co_await Wait(kBoxOpenSeconds);
    if (boxWpText) boxWpText->sceneObject().SetActive(true);
    co_await Wait(kTextSeconds);
    if (boxWpText) boxWpText->sceneObject().SetActive(false);
    Show(boxWp, false);
}

}  // namespace hc::game
