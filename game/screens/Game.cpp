/*
 * Runs the in-level HUD from two sources: the running LevelView, reached through the level driver,
 * counts the finds, and the settings store keeps the hint stock. InitItems builds one card per
 * kind for a level and CleanLevel destroys them. In between, ShowFoundCount and ShowRestoredFinds
 * bring the counters in line with the view, while OnFoundItem, connected by Subscribe, passes a
 * find to its card. OnEnable works out labels and buttons afresh whenever the HUD comes back. A
 * hint press spends stock or goes through a rewarded video, and both ways redraw the button with
 * UpdateHintUi.
 */
#include "game/screens/Game.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "game/framework/Events.h"
#include "game/framework/LocalStorage.h"
#include "game/level/AnalyticsEvents.h"
#include "game/level/GameCamera.h"
#include "game/level/IndicatorManager.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelView.h"
#include "game/screens/Home.h"
#include "game/screens/LevelCollection.h"
#include "game/screens/LevelCollectionController.h"
#include "game/screens/UiManager.h"
#include "game/screens/VideoButton.h"
#include "game/services/GameServices.h"

namespace hc::game {

namespace {

void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
template <class T>
void Show(const Ref<T>& n, bool on) {
    if (n) n->sceneObject().SetActive(on);
}
std::string Fraction(int a, int b) {
    return std::to_string(a) + "/" + std::to_string(b);
}

}  // namespace

// ---- the HUD ----------------------------------------------------------------------------------

void Game::Subscribe() {
    // A repeated call does nothing; a second connection would handle each find twice.
    if (foundItem_.connected()) return;
    foundItem_ = Events::FoundItem.Add(this, &Game::OnFoundItem);
    win_ = Events::Win.Add(this, &Game::OnWin);
}

LevelCreator* Game::Driver() const {
    return levelCreator.get();
}

LevelView* Game::View() const {
    LevelCreator* d = Driver();
    return d ? d->levelView.get() : nullptr;
}

int Game::foundedItemCount() const {
    LevelView* view = View();
    return view ? view->foundItemCount : 0;
}

void Game::OnStart() {
    if (hintAdsTxt) hintAdsTxt->text = "Get " + std::to_string(NumberHintAds) + " hints";
}

// Merges the items by id, so one card stands for all items of a kind. Items with ids a, b, a give
// two cards, a with a total of 2 and b with 1, while totalItem becomes 3.
void Game::InitItems(const std::vector<CollectableItemDataPtr>& datas) {
    std::vector<CollectableItemDataMerge> groups;
    for (const CollectableItemDataPtr& d : datas) {
        if (!d) continue;
        auto same =
            std::find_if(groups.begin(), groups.end(),
                         [&](const CollectableItemDataMerge& g) { return g.data->id == d->id; });
        if (same != groups.end())
            same->total += 1;
        else
            groups.emplace_back(d);
    }
    // This drops the references without destroying the cards. CleanLevel destroys them and needs
    // this list to find them, so it has to run before the next level's InitItems, or the old cards
    // stay in the row.
    collectableItemUis.clear();
    if (itemGroup && cardTemplate) {
        for (const CollectableItemDataMerge& g : groups) {
            CollectableItemUi* card = cardTemplate(*itemGroup);
            if (!card) continue;
            card->game = this;
            card->SetData(g.data, g.total);
            collectableItemUis.emplace_back(card);
        }
        // The player meets the kinds in a new order every level; the list keeps creation order.
        const int n = int(collectableItemUis.size());
        Random& random = Engine::Current().random();
        for (int i = 0; i < n; ++i)
            if (auto& card = collectableItemUis[size_t(i)])
                card->sceneObject().SetSiblingIndex(random.Range(0, n));
        if (auto* row = itemGroup->GetComponent<CardRow>()) row->Layout();
    }
    InitPosition();
    if (levelProgress) {
        // A progress tween still running from the last level would pull the bar away from 0 again.
        levelProgress->StopTween(kLevelProgress, false);
        levelProgress->SetProgress(0);
    }
    totalItem = int(datas.size());
    if (imageActive) imageActive->fillAmount = 0;
    if (foundTxt) foundTxt->text = "0/" + std::to_string(totalItem);
}

void Game::CleanLevel() {
    for (auto& card : collectableItemUis)
        if (card) Destroy(&card->sceneObject());
    collectableItemUis.clear();
}

void Game::DisableButtonInteractions() {
    for (auto* b : {buttonCollection.get(), buttonHome.get(), buttonSettings.get()})
        if (b) b->SetInteractions(false);
}

float Game::GetViewPortWidth() {
    return viewPort ? viewPort->GetWidth() : 0.f;
}

// The card's place in the row from the left. A card that is not directly under the row gets the
// child count, one past the last place.
int Game::GetCurrentIndex(const CollectableItemUi& item) {
    if (!itemGroup) return 0;
    const SceneObject& o = item.sceneObject();
    if (o.parent() == itemGroup.get()) return o.SiblingIndex();
    return int(itemGroup->ChildCount());
}

float Game::StripWidth() const {
    const size_t n = collectableItemUis.size();
    // Gaps lie only between cards: 5 cards take 5 × 220 + 4 × 20 = 1180. The empty case is split
    // off because n is unsigned and n - 1 would wrap round.
    return n == 0 ? 0.f : float(n) * kCardWidth + float(n - 1) * kCardSpacing;
}

void Game::InitPosition() {
    if (!itemGroup) return;
    auto* rt = itemGroup->GetComponent<RectTransform>();
    if (!rt) return;
    // Lines up the strip's left edge with the viewport's, both being measured from their centres.
    // A strip of 1180 in a viewport of 900 gets x = 140, so its left edge is at 140 - 590 = -450,
    // which is also the viewport's.
    rt->anchoredPosition3D.x = (StripWidth() - GetViewPortWidth()) / 2;
}

// Scrolls the strip left by `distance`, counted from the position InitPosition gives and not from
// where the strip stands now. Callers may rely on onComplete even when there is nothing to scroll:
// it then runs at once, before this returns.
void Game::MoveItemGroup(float distance, std::function<void()> onComplete) {
    const float w = StripWidth();
    const float v = GetViewPortWidth();
    auto* rt = itemGroup ? itemGroup->GetComponent<RectTransform>() : nullptr;
    if (v >= w || !rt) {
        if (onComplete) onComplete();
        return;
    }
    float x = (w - v) / 2 - distance;
    // Stops where the strip's right edge meets the viewport's. With 1180 in 900, a distance of 100
    // gives x = 40, but 400 would give -260 and is held at -140.
    x = std::max(x, -(w - v) / 2);
    Node* group = itemGroup->GetComponent<Node>();
    if (!group) group = itemGroup->AddComponent<Node>();
    // An earlier scroll under the same name must end first, or two tweens would move the strip at
    // once.
    group->StopTween(kMoveToFirst, false);
    const Vec3 at = rt->anchoredPosition3D;
    group->Sequence(group->Move(kScrollSeconds, x, at.y, at.z), group->Name(kMoveToFirst),
                    group->Complete([onComplete]() {
                        if (onComplete) onComplete();
                    }));
}

// Takes the count from the view instead of adding one itself, so it can be called at any time and
// any number of times. The text and the fill change at once; only the progress bar is animated.
void Game::ShowFoundCount() {
    const int found = foundedItemCount();
    if (foundTxt) foundTxt->text = Fraction(found, totalItem);
    if (imageActive && totalItem > 0) imageActive->fillAmount = float(found) / float(totalItem);
    if (levelProgress) {
        // The bar measures against the view's own item count and falls back to totalItem without a
        // view; a count of 0 starts no tween, which avoids dividing by zero.
        const int count = View() ? View()->GetItemCount() : totalItem;
        levelProgress->StopTween(kLevelProgress, false);
        if (count > 0)
            levelProgress->Sequence(levelProgress->Progress(kProgressSeconds, double(found) / count)
                                        ->SetEase(Ease::OutSine),
                                    levelProgress->Name(kLevelProgress));
    }
}

// Reads the row's children, not collectableItemUis, because InitItems shuffles the children and
// the list keeps creation order. The result is in the form ShowRestoredFinds takes.
std::vector<std::string> Game::CardOrder() const {
    std::vector<std::string> order;
    if (!itemGroup) return order;
    for (auto& child : itemGroup->children())
        if (auto* card = child->GetComponent<CollectableItemUi>(); card && card->data)
            order.push_back(card->data->id);
    return order;
}

void Game::ShowRestoredFinds(const std::vector<std::string>& order) {
    int place = 0;
    for (const std::string& kind : order)
        for (auto& card : collectableItemUis)
            if (card && card->data && card->data->id == kind) {
                // `place` moves on only when a kind has a card, so an unknown kind leaves no gap.
                // Cards A, B, C with the order C, A become C, A, B: C goes to 0, A to 1, and B is
                // pushed behind them.
                card->sceneObject().SetSiblingIndex(place++);
                break;
            }
    if (itemGroup)
        if (auto* row = itemGroup->GetComponent<CardRow>()) row->Layout();
    for (auto& card : collectableItemUis)
        if (card) card->ChangeNumberFound();
    ShowFoundCount();
}

void Game::OnFoundItem(const CollectableItemData& data) {
    for (auto& card : collectableItemUis) {
        if (!card || !card->data || card->data->id != data.id) continue;
        Ref<Node> backdrop = foundBackground;
        // The callback holds its own Ref to the backdrop rather than to this HUD, so it does not
        // need the HUD when the card calls it.
        card->OnFound(data.position, [backdrop]() { Show(backdrop, false); });
        break;
    }
}

// Only hides the HUD. The connections made by Subscribe stay, since OnDisable does not drop them.
void Game::OnWin() {
    Deactivate();
}

void Game::OnEnable() {
    Node::OnEnable();
    LevelView* view = View();
    LevelCreator* d = Driver();
    // Back in the middle of a level, the counter goes on from what the view has counted.
    const int found = foundedItemCount();
    const int count = view ? view->GetItemCount() : 0;
    if (foundItemText) foundItemText->SetData(std::vector<int>{found, count});
    if (foundTxt) foundTxt->text = Fraction(found, totalItem);
    if (d) d->ActiveCameraAction();
    for (auto* b : {buttonCollection.get(), buttonHome.get(), buttonSettings.get()})
        if (b) b->SetInteractions(true);
    Show(foundBackground, false);
    // Comes before the special-mode branch below, which hides the hint button whatever the stock
    // is.
    UpdateHintUi();
    const LevelDataPtr level = d ? d->levelData : nullptr;
    const bool special = d && d->levelMode != LevelMode::Normal;
    if (!special) {
        // A missing level counts as early, so without level data the hint button stays hidden and
        // no impression is sent.
        const bool early = !level || level->Number() <= 2;
        Show(hintButton, !early);
        if (!early && level) AnalyticsEvents::SendHintImpression(*level);
        const std::string address = level ? level->levelAddress() : "";
        Show(levelTutorialNode, address == "Level1" || address == "Level2");
    }
    if (levelText) {
        if (special) {
            // The whole label: the level template's "Level " would read "Level SPECIAL".
            levelText->SetValue("SPECIAL");
            Show(hintButton, false);
        } else {
            levelText->SetData(std::vector<int>{LevelManager::GetLevelIndex(level) + 1});
        }
    }
    auto list = LevelManager::GetLevelCollectionData();
    // Index 1 is the second level: the collection button appears once that level is completed,
    // whichever level is being played.
    const bool secondDone = list && list->levelDatas.size() > 1 && list->levelDatas[1] &&
                            list->levelDatas[1]->IsCompleted();
    Show(buttonCollection, secondDone);
    // The first two levels teach the game; the quest button and the compass come after them.
    const std::string name = level ? level->name : "";
    // An empty name, meaning no level, counts as not taught and hides both buttons.
    const bool taught = !name.empty() && name != "1" && name != "2";
    Show(btnDailyQuest, taught);
    // The special view turns no pointer, so the compass is not offered there.
    Show(btnCompass, taught && !special);
}

void Game::OnDisable() {
    Node::OnDisable();
    Show(levelTutorialNode, false);
}

void Game::OnButtonSettingsClicked() {
    if (UiManager* ui = UiManager::instance.get()) ui->ShowPopupSettings();
}

void Game::OnHomeButtonClicked() {
    UiManager* ui = UiManager::instance.get();
    // Checked before Deactivate, so the HUD is not taken away when there is no home screen to
    // replace it.
    if (!ui || !ui->home) {
        Log::Warning("Game: the scene has no home screen to show");
        return;
    }
    Deactivate();
    ui->home->Activate();
}

void Game::OnLevelsButtonClicked() {
    Deactivate();
    LevelCollection::Open(true);
    LevelCollection* collection =
        UiManager::instance ? UiManager::instance->levelCollection.get() : nullptr;
    if (collection && collection->buttonBack) collection->buttonBack->Activate();
    if (auto* c = LevelCollectionController::instance.get()) {
        LevelCreator* d = Driver();
        // Without a driver the controller is handed a null level.
        c->JumpToLevel(d ? d->levelData : nullptr);
    }
    if (auto* m = IndicatorManager::instance.get(); m && m->root) m->root->SetActive(false);
}

// ---- hints ------------------------------------------------------------------------------------

int Game::HintQty() {
    return Engine::Current().store().GetInt(StoredKeys::kHintQty, StoredKeys::kHintQtyHudDefault);
}

void Game::HintQty(int value) {
    Engine::Current().store().SetInt(StoredKeys::kHintQty, value);
}

// Draws the button in one of two states: with stock it shows the number, without stock the video
// icon. It reads the stored count, so HintQty(value) has to come first.
void Game::UpdateHintUi() {
    const int count = HintQty();
    LevelCreator* d = Driver();
    const std::string name = d && d->levelData ? d->levelData->name : "";
    // The button pulses while it offers the video.
    if (auto* pulse = hintButton ? hintButton->GetComponent<VideoButton>() : nullptr) {
        // Runs only on the change from pulsing to still. The scale goes back to 1 because the
        // pulse may be stopped partway, which would leave the button at an odd size.
        if (count >= 1 && pulse->enabled()) {
            pulse->StopCTA();
            pulse->SetScale(1);
        }
        pulse->SetEnabled(count < 1);
    }
    if (count < 1) {
        // The text offering hints for a video is held back in the levels named 1 and 2.
        if (hintAdsTxt) hintAdsTxt->sceneObject().SetActive(name != "1" && name != "2");
        Show(hintVideoIcon, true);
        Show(hintNumber, false);
    } else {
        if (hintAdsTxt) hintAdsTxt->sceneObject().SetActive(false);
        Show(hintVideoIcon, false);
        if (hintNumber)
            if (auto* label = hintNumber->sceneObject().GetComponentInChildren<ui::Label>(true))
                label->text = std::to_string(count);
        Show(hintNumber, true);
    }
}

void Game::OnHintButtonClicked() {
    LevelCreator* d = Driver();
    const int count = HintQty();
    if (count >= 1) {
        LevelView* view = View();
        // After the last find there is nothing to point at; the hint stays in stock.
        if (!view || view->IsComplete || view->GetFoundedItemCount() >= view->GetItemCount())
            return;
        view->OnHint();
        // The new stock is stored before the redraw, which reads it back from the store.
        HintQty(count - 1);
        UpdateHintUi();
        return;
    }
    if (d && d->levelData) AnalyticsEvents::SendHintClicked(*d->levelData);
    if (GameServices::IsRewardedVideoReady()) {
        // The video's result may come after the HUD is gone, so the callback tests a Ref instead
        // of using a bare `this`.
        Ref<Game> self(this);
        GameServices::ShowRewardedVideo(AnalyticsEvents::kHintLocation, [self](bool ok) {
            if (self) self->OnRewardedAdsResult(ok);
        });
    } else {
        // With no video ready, the press takes the same path as a failed one: it is reported and
        // grants nothing.
        OnRewardedAdsResult(false);
    }
}

// The result is reported whether or not it succeeded; hints are given only on success.
void Game::OnRewardedAdsResult(bool isSuccess) {
    LevelCreator* d = Driver();
    if (d && d->levelData) AnalyticsEvents::SendHintWatched(*d->levelData, isSuccess);
    if (!isSuccess) return;
    if (LevelView* view = View()) view->OnHint();
    // One of the 4 granted hints is spent at once by OnHint above, so a stock of 0 becomes 3. The
    // stock is read again here, as it may have changed since the press.
    HintQty(HintQty() + NumberHintAds - 1);
    UpdateHintUi();
}

}  // namespace hc::game
