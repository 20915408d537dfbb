// The level view: building the item records, counting finds, play time, and the win sequence
// (camera follows the flag while the painting zooms out; final framing at 3.5 s; end pan from
// 3.6 s; the win event at 4 s).
#include "game/level/LevelView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/framework/Events.h"
#include "game/framework/LocalStorage.h"
#include "game/level/Boundary.h"
#include "game/level/GameCamera.h"
#include "game/level/IndicatorManager.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelProgress.h"
#include "game/level/PinchZoom.h"
#include "game/quests/DailyQuestConfig.h"
#include "game/quests/DailyQuestItemList.h"
#include "game/quests/InitDailyQuest.h"
#include "game/services/ComfortManager.h"
#include "game/services/SoundManager.h"

namespace hc::game {

namespace {
GameCamera* CamOf(LevelCreator* d) {
    return d ? d->gameCamera.get() : nullptr;
}
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void LevelView::OnCreate() {
    Entity::OnCreate();
    // Stays true until WinStep1 turns it off at the win.
    CanZoom = true;
}

void LevelView::OnStart() {
    timeForQuest = 0;
    foundItem_ = Events::FoundItem.Add(this, &LevelView::OnFoundItem);
    if (pinchZoom) pinchZoom->limitScale = scaleLimit;
    // The driver's record takes precedence over the view's own; with neither, the address set
    // earlier is kept.
    if (LevelCreator* d = levelCreator.get(); d && d->levelData)
        levelAddress = d->levelData->levelAddress();
    else if (levelData)
        levelAddress = levelData->levelAddress();
    // On the first level zooming is centred on the second hidden item instead of following the
    // fingers.
    if (levelAddress == "Level1" && pinchZoom) {
        auto& items = GetCollectableItems();
        if (items.size() > 1 && items[1]) {
            pinchZoom->fixedScreenCenter = true;
            pinchZoom->fixedTransform = Ref<SceneObject>(&items[1]->sceneObject());
        }
    }
    if (auto* tap = sceneObject().GetComponent<input::TapDetector>())
        tapConnection_ = tap->onTap.Connect([this](const input::Finger& f) { OnFinger(f); });
    LoadDailyQuestItem();
}

void LevelView::OnUpdate() {
    const float dt = Engine::Current().time().deltaTime;
    time += dt;
    timeForQuest += dt;
    if (!IsComplete && isInit) {
        cachedTimePlay += dt;
        // Writes the time only when a new whole second is reached: 12.9 to 13.1 stores, 13.1 to
        // 13.8 doesn't. This avoids a store write every frame, at the cost of losing up to about a
        // second when the game stops.
        if (std::trunc(cachedTimePlay) > std::trunc(timePlay)) {
            timePlay = cachedTimePlay;
            if (levelData) levelData->TimePlay(timePlay);
        }
    }
    // `time` counts from the last find, since OnFoundItem resets it. A hint already showing blocks
    // another.
    if (time > kAutoHintIdle && !hintItem) Hint();
    LevelCreator* d = levelCreator.get();
    // A view on its way out (another level was chosen this frame) leaves the hands alone.
    if (hintItem && d && d->levelView.get() == this) {
        // The item's width at the current zoom decides which hand shows: a width of 20 at scale 2
        // gives 40 and asks for zooming, at scale 3 it gives 60 and asks for a tap. Exactly one of
        // the two is on.
        const bool big = hintItem->itemWidth() * transform().localScale().x > 50;
        Show(d->hintHandZoom, !big);
        Show(d->hintHandClick, big);
    }
    if (compassItem)
        if (IndicatorManager* m = IndicatorManager::instance.get(); m && m->indicatorCompass)
            m->indicatorCompass->UpdatePosition(*compassItem);
    // The node's scale of exactly 1 means the rescale isn't in force, so FixScale runs once and
    // not again until SmallScale puts the 1 back. The exact comparison holds because both methods
    // assign constants.
    if (isFixScale && fixScaleNode && !(d && d->isZoomByTap) &&
        transform().localScale().x > kFixScaleThreshold &&
        fixScaleNode->transform().localScale().x == 1.f) {
        // Refreshed first because FixScale moves the camera onto the flag.
        if (d) d->RefreshFlag();
        FixScale();
    }
}

void LevelView::FixScale() {
    if (!fixScaleNode) return;
    fixScaleNode->transform().SetLocalScale({kFixScaleFactor, kFixScaleFactor, 1});
    // The boundary is refreshed after the node's scale changes and before the camera moves;
    // SmallScale keeps the same order.
    if (LevelCreator* d = levelCreator.get(); d && d->boundary) d->boundary->Refresh();
    if (GameCamera* cam = CamOf(levelCreator.get())) {
        cam->SetSize(int(kFixScaleFactor));
        if (flag) {
            Transform& ct = cam->transform();
            const Vec3 f = flag->transform().position();
            // Only x and y follow the flag; the camera keeps its own depth.
            ct.SetPosition({f.x, f.y, ct.position().z});
        }
    }
}

void LevelView::SmallScale() {
    // Acts only while FixScale's factor is in force, so calling it at other times changes nothing.
    if (!fixScaleNode || fixScaleNode->transform().localScale().x != kFixScaleFactor) return;
    LevelCreator* d = levelCreator.get();
    if (d) d->RefreshFlag();
    fixScaleNode->transform().SetLocalScale({1, 1, 1});
    if (d && d->boundary) d->boundary->Refresh();
    GameCamera* cam = CamOf(levelCreator.get());
    if (!cam) return;
    cam->SetSize(1);
    if (flag) {
        // Here the painting moves and the camera stays, the reverse of FixScale. With the camera
        // at x 10 and the flag at 4, the painting shifts by 6, which brings the flag back under
        // the camera.
        const Vec3 delta = cam->transform().position() - flag->transform().position();
        Transform& t = transform();
        t.SetPosition(t.position() + Vec3(delta.x, delta.y, 0));
    }
}

void LevelView::OnDestroy() {
    // The tween may run on the view or on the driver under the same name, so both are stopped
    // before the view goes.
    StopTween("tap_to_zoom", false);
    if (LevelCreator* d = levelCreator.get()) d->StopTween("tap_to_zoom", false);
    Entity::OnDestroy();
}

int LevelView::GetItemCount() {
    return int(GetCollectableItems().size());
}

int LevelView::FoundCountOf(const std::string& id) const {
    const auto it = foundByKind.find(id);
    return it == foundByKind.end() ? 0 : it->second;
}

// Asks the items themselves, while foundItemCount counts handled announcements; an item already
// marked but not yet announced makes the two differ.
int LevelView::GetFoundedItemCount() {
    int n = 0;
    for (auto& item : GetCollectableItems())
        if (item && item->IsFound()) ++n;
    return n;
}

void LevelView::OnFinger(const input::Finger&) {}

void LevelView::Init(LevelDataPtr data) {
    levelData = std::move(data);
    // Known before the driver first asks for the items, so the rules keyed to the address hold
    // for the list it builds.
    if (levelData) levelAddress = levelData->levelAddress();
    // Both clocks start from the stored seconds, so play time adds up over sessions. With 12.4
    // stored, the first new write comes on reaching 13.
    timePlay = cachedTimePlay = levelData ? levelData->TimePlay() : 0.f;
    // Lets OnUpdate start counting play time.
    isInit = true;
    // In place before the level's first frame, so the painting is drawn once with them rather
    // than drawn and then drawn again where they appear.
    LoadDailyQuestItem();
}

std::vector<Ref<CollectableItem>>& LevelView::GetCollectableItems() {
    // Collected on first use and then kept, so positions in the list stay fixed for the indices in
    // foundOrder. A list that came out empty is searched for again on the next call.
    if (collectableItems.empty() && collectItemsParent) {
        for (CollectableItem* item :
             collectItemsParent->GetComponentsInChildren<CollectableItem>(false))
            collectableItems.emplace_back(item);
        // On the fifth level the second item can't be selected. This runs only while the list is
        // being built, so levelAddress must be set before the first call.
        if (levelAddress == "Level5" && collectableItems.size() > 1 && collectableItems[1])
            if (auto* s = collectableItems[1]->selectable()) s->SetEnabled(false);
    }
    return collectableItems;
}

const std::vector<CollectableItemDataPtr>& LevelView::GetCollectableItemDatas() {
    auto& items = GetCollectableItems();
    // A separate flag, not an emptiness test, marks the work done, so a level without items isn't
    // rebuilt each time.
    if (collectableItemDatasBuilt) return collectableItemDatas;
    collectableItemDatasBuilt = true;
    for (auto& item : items) {
        // Null items get no record, so positions here can differ from those in
        // GetCollectableItems, which foundOrder uses.
        if (!item) continue;
        auto data = std::make_shared<CollectableItemData>();
        item->levelView = Ref<LevelView>(this);
        data->id = item->sceneObject().name();
        // The builder refuses such content; a level made in code still must not index past.
        const std::optional<int> n = ParseDecimal(data->id);
        // Names count from one and the pictures from zero: item "3" takes itemSprites[2]. An item
        // outside the range keeps a null picture but still gets a record, so it can be found and
        // counted.
        if (n && *n >= 1 && size_t(*n) <= itemSprites.size())
            data->sprite = itemSprites[size_t(*n - 1)];
        if (n && *n >= 1 && size_t(*n) <= shadowSprites.size())
            data->shadowSprite = shadowSprites[size_t(*n - 1)];
        if (!n || *n < 1 || size_t(*n) > itemSprites.size() || size_t(*n) > shadowSprites.size())
            Log::Error("Hidden item '" + data->id + "' of " + levelAddress +
                       " is not a kind number within the level's item pictures");
        item->data = data;
        collectableItemDatas.push_back(std::move(data));
    }
    return collectableItemDatas;
}

// Handles one announced find: quest credit, hint and compass cleared, counters raised, then either
// the step sound or, on the last find, completion and the win sequence. The counters must rise
// before showFoundCount and before the comparison with the total.
void LevelView::OnFoundItem(const CollectableItemData& data) {
    CheckDailyQuest();
    time = 0;
    LevelCreator* d = levelCreator.get();
    if (hintItem) {
        // Any find ends the hint, even when it was another item than the one pointed at.
        hintItem = nullptr;
        if (d) {
            Show(d->hintHandZoom, false);
            Show(d->hintHandClick, false);
            if (IndicatorManager* m = IndicatorManager::instance.get()) m->ShowIndicator(false);
        }
    }
    if (compassItem) {
        HiddenCompass();
        // Any find ends the pointer; the compass button recharges for a minute.
        if (d && d->screens.compassEnded) d->screens.compassEnded();
    }
    // RestoreProgress raises these same two counters, so a resumed level still reaches its total:
    // with 10 items and 4 restored, the sixth new find wins.
    ++foundItemCount;
    ++foundByKind[data.id];
    if (d && d->screens.showFoundCount) d->screens.showFoundCount();
    if (foundItemCount != GetItemCount()) {
        // The sound manager's effects follow the player's sound switch.
        if (SoundManager* s = SoundManager::instance.get()) s->PlaySfx(s->completeStepClip);
        return;
    }
    if (CountsForQuests())
        if (InitDailyQuest* quests = InitDailyQuest::Instance()) {
            quests->HandleTask(DailyQuestType::WinLevel, 1);
            // This time starts at zero in OnStart and covers the present play only, unlike
            // timePlay, which carries on from the store. Fractions are cut: 95.7 counts as 95.
            quests->HandleTask(DailyQuestType::WinLevelTime, int(std::trunc(timeForQuest)));
        }
    // Completion is written before the progress record is cleared. If the game stops in between,
    // the full record is still there and RestoreProgress settles it; the other order could lose
    // the win.
    if (levelData && !levelData->IsCompleted()) levelData->Completed();
    LevelProgress::Clear(levelAddress);
    // Also stops the play clock in OnUpdate.
    IsComplete = true;
    if (SoundManager* s = SoundManager::instance.get()) s->PlayFinalItemCollectSfx();
    if (d && d->screens.disableButtonInteractions) d->screens.disableButtonInteractions();

    auto a =
        Sequence::Make()->AppendInterval(kWinEventDelay)->AppendCallback([this] { WinStep1(); });
    a->SetOwner(this);
    sequences.push_back(a);

    // Keeps the player's pinches from working against the scale tween started below.
    if (pinchZoom) pinchZoom->SetEnabled(false);

    // The tweened value is ignored; the tween serves as a tick. The flag's position is read afresh
    // each time because it moves as the painting scales, and the camera has to keep up.
    auto follow = Tween::FromTo<float>(
        [this](const float&) {
            GameCamera* cam = CamOf(levelCreator.get());
            if (!cam || !flag) return;
            Transform& ct = cam->transform();
            const Vec3 f = flag->transform().position();
            ct.SetPosition({f.x, f.y, ct.position().z});
        },
        0.f, 1.f, kWinZoomDelay + ComfortManager::MotionSeconds(kWinZoomDuration));
    follow->SetEase(Ease::Linear);
    // The follow tween is inserted at 0 and runs beside the rest: 2 seconds of waiting, then 1.5
    // of scaling, so at full motion time WinStep2 comes at 3.5, ahead of WinStep1 at 4. Both
    // lengths go through MotionSeconds, so they change together.
    auto b = Sequence::Make()
                 ->AppendInterval(kWinZoomDelay)
                 ->Append(Tween::Scale(sceneObject(), 1.f,
                                       ComfortManager::MotionSeconds(kWinZoomDuration))
                              ->SetEase(Ease::OutQuart))
                 ->Insert(0, follow)
                 ->AppendCallback([this] { WinStep2(); });
    b->SetOwner(this);
    sequences.push_back(b);
}

// Sets the final framing outright, whatever position and scale the tweens ended on, then starts
// the end pan a moment later.
void LevelView::WinStep2() {
    LevelCreator* d = levelCreator.get();
    if (d) d->WinFade();
    GameCamera* cam = CamOf(levelCreator.get());
    transform().SetLocalPosition(Vec3(0.f));
    // Fits the painting's 1024 units to the camera's height: a height of 2048 gives scale 2.
    // Without a camera the scale is 1.
    const float s = cam ? cam->GetCameraHeight() / kPaintingSize : 1.f;
    transform().SetLocalScale({s, s, s});
    if (anim) anim->SetActive(true);
    auto c = Sequence::Make()->AppendInterval(kEndPanDelay)->AppendCallback([this] {
        IsEndMoving = true;
        // The camera is looked up again because it may have gone during the delay.
        if (GameCamera* cam = CamOf(levelCreator.get())) cam->EndMoving();
    });
    c->SetOwner(this);
    sequences.push_back(c);
    // Asks at levels 5, 10, 15 and so on. The test for above zero is needed because a name that
    // isn't a number reads as 0, which also divides by 5.
    if (levelData && levelData->Number() % 5 == 0 && levelData->Number() > 0) RequestReview();
}

// Despite its name this runs after WinStep2 at full motion time. It announces the win, then
// switches every item back on so that the finished painting shows them all.
void LevelView::WinStep1() {
    Events::OnWin();
    for (auto& item : GetCollectableItems())
        if (item) item->sceneObject().SetActive(true);
    CanZoom = false;
}

// Points at the first item not yet found in list order, not the nearest. With none left the
// compass isn't shown.
void LevelView::OnShowCompass() {
    compassItem = nullptr;
    for (auto& item : GetCollectableItems())
        if (item && !item->IsFound()) {
            compassItem = item;
            break;
        }
    if (!compassItem) return;
    if (IndicatorManager* m = IndicatorManager::instance.get()) m->ShowCompass(true);
}

void LevelView::HiddenCompass() {
    compassItem = nullptr;
    if (IndicatorManager* m = IndicatorManager::instance.get()) m->ShowCompass(false);
}

void LevelView::RequestReview() {
    if (LevelCreator* d = levelCreator.get(); d && d->screens.requestReview)
        d->screens.requestReview();
}

void LevelView::Hint() {
    // Only the second level shows its markers by itself.
    if (levelAddress.size() <= 5 || levelAddress == "Level1") return;
    // "Level2" leaves "2" and goes on; "Level12" leaves 12 and stops, as does a suffix that isn't
    // a number.
    const std::optional<int> n = ParseDecimal(std::string_view(levelAddress).substr(5));
    if (!n || *n > 2) return;
    LevelCreator* d = levelCreator.get();
    for (auto& item : GetCollectableItems()) {
        if (!item || item->IsFound()) continue;
        hintItem = item;
        if (d) {
            if (IndicatorManager* m = IndicatorManager::instance.get()) m->ShowIndicator(true);
            // Both hands go to the item and are switched on; OnUpdate then leaves on the one that
            // suits the zoom.
            const Vec3 p = item->transform().position();
            for (auto* hand : {d->hintHandClick.get(), d->hintHandZoom.get()})
                if (hand) {
                    hand->transform().SetPosition(p);
                    hand->SetActive(true);
                }
        }
        return;
    }
}

// Picks the first item not yet found, as Hint does, but on any level and with the hands kept
// invisible at first.
void LevelView::OnHint() {
    LevelCreator* d = levelCreator.get();
    for (auto& item : GetCollectableItems()) {
        if (!item || item->IsFound()) continue;
        // Set even without a driver; from then on it holds back the automatic hint until the next
        // find.
        hintItem = item;
        if (!d) return;
        if (IndicatorManager* m = IndicatorManager::instance.get()) m->ShowIndicator(true);
        const Vec3 p = item->transform().position();
        for (auto* hand : {d->hintHandClick.get(), d->hintHandZoom.get()})
            if (hand) {
                hand->transform().SetPosition(p);
                // Hidden by fading, not by switching off, because OnUpdate sets the active state
                // every frame while a hint is up. The callback given to OnHintTapped fades them
                // in.
                if (auto* n = hand->GetComponent<Node>()) n->SetFade(0);
            }
        d->OnHintTapped([d] {
            for (auto* hand : {d->hintHandClick.get(), d->hintHandZoom.get()})
                if (hand)
                    if (auto* n = hand->GetComponent<Node>()) n->SetFade(1);
        });
        return;
    }
}

void LevelView::CleanLevel() {
    // The screens are told while the view still exists; its object is destroyed afterwards.
    if (LevelCreator* d = levelCreator.get(); d && d->screens.cleanLevel) d->screens.cleanLevel();
    Destroy(&sceneObject());
}

std::vector<std::string> LevelView::ItemKinds() {
    std::vector<std::string> kinds;
    for (auto& item : GetCollectableItems())
        kinds.push_back(item ? item->sceneObject().name() : std::string());
    return kinds;
}

void LevelView::StoreFind(const CollectableItem& item) {
    auto& items = GetCollectableItems();
    // Searched by identity because several items can share a kind name. An item that isn't in this
    // level's list stores nothing.
    const auto at = std::find_if(items.begin(), items.end(),
                                 [&](const Ref<CollectableItem>& r) { return r.get() == &item; });
    if (at == items.end() || levelAddress.empty()) return;
    const int index = int(at - items.begin());
    // A repeated call must not add the index twice: FromJson refuses a record with a doubled find,
    // and all the level's finds would be dropped with it.
    if (std::find(foundOrder.begin(), foundOrder.end(), index) == foundOrder.end())
        foundOrder.push_back(index);
    LevelProgressRecord record;
    record.items = ItemKinds();
    record.found = foundOrder;
    LevelCreator* d = levelCreator.get();
    // An empty answer from the screens is treated like no card strip and falls through to the list
    // built below.
    if (d && d->screens.cardOrder) record.cards = d->screens.cardOrder();
    // Without a card strip the record still lists each kind once, in first-seen order.
    if (record.cards.empty())
        for (const std::string& kind : record.items)
            if (std::find(record.cards.begin(), record.cards.end(), kind) == record.cards.end())
                record.cards.push_back(kind);
    LevelProgress::Store(levelAddress, record);
    Log::Info("Progress: " + levelAddress + " find " + std::to_string(foundOrder.size()) + " of " +
              std::to_string(items.size()) + " stored");
}

std::vector<std::string> LevelView::RestoreProgress() {
    if (levelAddress.empty() && levelData) levelAddress = levelData->levelAddress();
    if (levelAddress.empty()) return {};
    auto& items = GetCollectableItems();
    const std::optional<LevelProgressRecord> record =
        LevelProgress::Load(levelAddress, ItemKinds());
    if (!record) return {};
    // Load has ruled out doubles and indices out of range, so as many finds as items means every
    // item was found.
    if (record->found.size() >= items.size()) {
        Log::Info("Progress: every item of " + levelAddress +
                  " was found before the game stopped; the level counts as completed");
        if (levelData && !levelData->IsCompleted()) levelData->Completed();
        LevelProgress::Clear(levelAddress);
        return {};
    }
    for (const int i : record->found) {
        CollectableItem* item = items[size_t(i)].get();
        // An item already found is left out, so it can't be counted twice.
        if (!item || item->IsFound()) continue;
        item->MarkFound();
        foundOrder.push_back(i);
        ++foundItemCount;
        // Counted under the object's name, the same text GetCollectableItemDatas uses as the
        // record's id, so restored and new finds share one entry.
        ++foundByKind[item->sceneObject().name()];
    }
    Log::Info("Progress: " + levelAddress + " resumed with " + std::to_string(foundItemCount) +
              " of " + std::to_string(items.size()) + " found");
    return record->cards;
}

void LevelView::LoadDailyQuestItem() {
    // Quest items appear only in paintings 3 and up, and are picked once a play.
    if (questItemsLoaded_ || !levelData || ParseDecimal(levelData->paintingID).value_or(0) < 3 ||
        !dailyQuestItemList)
        return;
    DailyQuestConfig* config = DailyQuestConfig::Instance();
    // Returns before the flag is set, so when Init finds no configuration the call from OnStart
    // can still try.
    if (!config) return;
    questItemsLoaded_ = true;
    for (const DailyQuestItem& quest : config->GetQuestToday())
        if (config->GetConfigDailyQuestType(quest.type).isItemCollect)
            dailyQuestItemList->SpawnItem(quest.type, quest.target);
}

bool LevelView::CountsForQuests() const {
    // The first two levels teach the game; nothing in them counts towards quests.
    LevelCreator* d = levelCreator.get();
    // The driver's record is preferred, as in OnStart; with no record at all nothing counts.
    const LevelDataPtr& level = d && d->levelData ? d->levelData : levelData;
    return level && level->name != "1" && level->name != "2";
}

// Credits one collected item for each announced find; restored finds don't come through here and
// aren't credited again.
void LevelView::CheckDailyQuest() {
    if (!CountsForQuests()) return;
    if (InitDailyQuest* quests = InitDailyQuest::Instance())
        quests->HandleTask(DailyQuestType::CollectItem, 1);
}

}  // namespace hc::game
