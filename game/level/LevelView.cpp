// The level view: building the item records, counting finds, play time, and the win sequence
// (camera follows the flag while the painting zooms out; final framing at 3.5 s; end pan from
// 3.6 s; the win event at 4 s).
#include "game/level/LevelView.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/services/SoundManager.h"
#include "game/framework/Events.h"
#include "game/framework/LocalStorage.h"
#include "game/level/DailyQuestItemList.h"
#include "game/level/GameCamera.h"
#include "game/level/IndicatorManager.h"
#include "game/level/LevelCreator.h"
#include "game/level/PinchZoom.h"

namespace hc::game {

namespace {
LevelCreator* Driver() {
    return LevelCreator::instance.get();
}
GameCamera* Cam() {
    LevelCreator* d = Driver();
    return d ? d->gameCamera.get() : nullptr;
}
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void LevelView::OnCreate() {
    Entity::OnCreate();
    CanZoom = true;
}

void LevelView::OnStart() {
    timeForQuest = 0;
    foundItem_ = Events::FoundItem.Add(this, &LevelView::OnFoundItem);
    if (pinchZoom) pinchZoom->limitScale = scaleLimit;
    if (LevelCreator* d = Driver(); d && d->levelData)
        levelAddress = d->levelData->levelAddress();
    else if (levelData)
        levelAddress = levelData->levelAddress();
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
        if (std::trunc(cachedTimePlay) > std::trunc(timePlay)) {
            timePlay = cachedTimePlay;
            if (levelData) levelData->TimePlay(timePlay);
        }
    }
    if (time > kAutoHintIdle && !hintItem) Hint();
    LevelCreator* d = Driver();
    if (hintItem && d) {
        const bool big = hintItem->itemWidth() * transform().localScale().x > 50;
        Show(d->hintHandZoom, !big);
        Show(d->hintHandClick, big);
    }
    // The compass pointer belongs to the compass's own issue; nothing to turn here yet.
    if (isFixScale && fixScaleNode && !(d && d->isZoomByTap) &&
        transform().localScale().x > kFixScaleThreshold &&
        fixScaleNode->transform().localScale().x == 1.f) {
        if (d) d->RefreshFlag();
        FixScale();
    }
}

void LevelView::FixScale() {
    if (!fixScaleNode) return;
    fixScaleNode->transform().SetLocalScale({kFixScaleFactor, kFixScaleFactor, 1});
    if (GameCamera* cam = Cam()) {
        cam->SetSize(int(kFixScaleFactor));
        if (flag) {
            Transform& ct = cam->transform();
            const Vec3 f = flag->transform().position();
            ct.SetPosition({f.x, f.y, ct.position().z});
        }
    }
}

void LevelView::SmallScale() {
    if (!fixScaleNode || fixScaleNode->transform().localScale().x != kFixScaleFactor) return;
    LevelCreator* d = Driver();
    if (d) d->RefreshFlag();
    fixScaleNode->transform().SetLocalScale({1, 1, 1});
    GameCamera* cam = Cam();
    if (!cam) return;
    cam->SetSize(1);
    if (flag) {
        const Vec3 delta = cam->transform().position() - flag->transform().position();
        Transform& t = transform();
        t.SetPosition(t.position() + Vec3(delta.x, delta.y, 0));
    }
}

void LevelView::OnDestroy() {
    StopTween("tap_to_zoom", false);
    if (LevelCreator* d = Driver()) d->StopTween("tap_to_zoom", false);
    Entity::OnDestroy();
}

int LevelView::GetItemCount() {
    return int(GetCollectableItems().size());
}

int LevelView::GetFoundedItemCount() {
    int n = 0;
    for (auto& item : GetCollectableItems())
        if (item && item->IsFound()) ++n;
    return n;
}

void LevelView::OnFinger(const input::Finger&) {}

void LevelView::Init(LevelDataPtr data) {
    levelData = std::move(data);
    timePlay = cachedTimePlay = levelData ? levelData->TimePlay() : 0.f;
    isInit = true;
}

std::vector<Ref<CollectableItem>>& LevelView::GetCollectableItems() {
    if (collectableItems.empty() && collectItemsParent) {
        for (CollectableItem* item :
             collectItemsParent->GetComponentsInChildren<CollectableItem>(false))
            collectableItems.emplace_back(item);
        if (levelAddress == "Level5" && collectableItems.size() > 1 && collectableItems[1])
            if (auto* s = collectableItems[1]->selectable()) s->SetEnabled(false);
    }
    return collectableItems;
}

const std::vector<CollectableItemDataPtr>& LevelView::GetCollectableItemDatas() {
    auto& items = GetCollectableItems();
    if (collectableItemDatasBuilt) return collectableItemDatas;
    collectableItemDatasBuilt = true;
    for (auto& item : items) {
        if (!item) continue;
        auto data = std::make_shared<CollectableItemData>();
        item->levelView = Ref<LevelView>(this);
        data->id = item->sceneObject().name();
        // The builder refuses such content; a level made in code still must not index past.
        const std::optional<int> n = ParseDecimal(data->id);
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

void LevelView::OnFoundItem(const CollectableItemData&) {
    CheckDailyQuest();
    time = 0;
    LevelCreator* d = Driver();
    if (hintItem) {
        hintItem = nullptr;
        if (d) {
            Show(d->hintHandZoom, false);
            Show(d->hintHandClick, false);
            if (IndicatorManager* m = IndicatorManager::instance.get()) m->ShowIndicator(false);
        }
    }
    if (compassItem) HiddenCompass();
    ++foundItemCount;
    if (foundItemCount != GetItemCount()) {
        // The sound manager's effects follow the player's sound switch.
        if (SoundManager* s = SoundManager::instance.get()) s->PlaySfx(s->completeStepClip);
        return;
    }
    // Quest counting (WinLevel, WinLevelTime) belongs to the quests; see CheckDailyQuest.
    if (levelData && !levelData->IsCompleted()) levelData->Completed();
    IsComplete = true;
    if (SoundManager* s = SoundManager::instance.get()) s->PlayFinalItemCollectSfx();
    if (d && d->screens.disableButtonInteractions) d->screens.disableButtonInteractions();

    auto a =
        Sequence::Make()->AppendInterval(kWinEventDelay)->AppendCallback([this] { WinStep1(); });
    a->SetOwner(this);
    sequences.push_back(a);

    if (pinchZoom) pinchZoom->SetEnabled(false);

    auto follow = Tween::FromTo<float>(
        [this](const float&) {
            GameCamera* cam = Cam();
            if (!cam || !flag) return;
            Transform& ct = cam->transform();
            const Vec3 f = flag->transform().position();
            ct.SetPosition({f.x, f.y, ct.position().z});
        },
        0.f, 1.f, kWinZoomDelay + kWinZoomDuration);
    follow->SetEase(Ease::Linear);
    auto b =
        Sequence::Make()
            ->AppendInterval(kWinZoomDelay)
            ->Append(Tween::Scale(sceneObject(), 1.f, kWinZoomDuration)->SetEase(Ease::OutQuart))
            ->Insert(0, follow)
            ->AppendCallback([this] { WinStep2(); });
    b->SetOwner(this);
    sequences.push_back(b);
}

void LevelView::WinStep2() {
    LevelCreator* d = Driver();
    if (d) d->WinFade();
    GameCamera* cam = Cam();
    transform().SetLocalPosition(Vec3(0.f));
    const float s = cam ? cam->GetCameraHeight() / kPaintingSize : 1.f;
    transform().SetLocalScale({s, s, s});
    if (anim) anim->SetActive(true);
    auto c = Sequence::Make()->AppendInterval(kEndPanDelay)->AppendCallback([this] {
        IsEndMoving = true;
        if (GameCamera* cam = Cam()) cam->EndMoving();
    });
    c->SetOwner(this);
    sequences.push_back(c);
    if (levelData && levelData->Number() % 5 == 0 && levelData->Number() > 0) RequestReview();
}

void LevelView::WinStep1() {
    Events::OnWin();
    for (auto& item : GetCollectableItems())
        if (item) item->sceneObject().SetActive(true);
    CanZoom = false;
}

void LevelView::RequestReview() {
    if (LevelCreator* d = Driver(); d && d->screens.requestReview) d->screens.requestReview();
}

void LevelView::Hint() {
    // Only the second level shows its markers by itself.
    if (levelAddress.size() <= 5 || levelAddress == "Level1") return;
    const std::optional<int> n = ParseDecimal(std::string_view(levelAddress).substr(5));
    if (!n || *n > 2) return;
    LevelCreator* d = Driver();
    for (auto& item : GetCollectableItems()) {
        if (!item || item->IsFound()) continue;
        hintItem = item;
        if (d) {
            if (IndicatorManager* m = IndicatorManager::instance.get()) m->ShowIndicator(true);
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

void LevelView::OnHint() {
    LevelCreator* d = Driver();
    for (auto& item : GetCollectableItems()) {
        if (!item || item->IsFound()) continue;
        hintItem = item;
        if (!d) return;
        if (IndicatorManager* m = IndicatorManager::instance.get()) m->ShowIndicator(true);
        const Vec3 p = item->transform().position();
        for (auto* hand : {d->hintHandClick.get(), d->hintHandZoom.get()})
            if (hand) {
                hand->transform().SetPosition(p);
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
    if (LevelCreator* d = Driver(); d && d->screens.cleanLevel) d->screens.cleanLevel();
    Destroy(&sceneObject());
}

void LevelView::LoadDailyQuestItem() {
    // Quest items appear only in paintings 3 and up; today's quests come with the quests issue.
    if (!levelData || ParseDecimal(levelData->paintingID).value_or(0) < 3) return;
    if (dailyQuestItemList && LevelCreator::instance &&
        LevelCreator::instance->screens.spawnQuestItems)
        LevelCreator::instance->screens.spawnQuestItems(*dailyQuestItemList);
}

void LevelView::CheckDailyQuest() {
    // Levels "1" and "2" count nothing; the quest counters themselves come with the quests issue.
}

void ZoomArea::OnPointerDown() {
    isDown = true;
    if (PinchScale) PinchScale->SetEnabled(true);
}
void ZoomArea::OnPointerUp() {
    isDown = false;
    if (PinchScale) PinchScale->SetEnabled(false);
}

}  // namespace hc::game
