// The root of a loaded level: its hidden items, the count of finds, completion and play time,
// the automatic hint hook and the win sequence that frames the whole painting again.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/framework/Entity.h"
#include "game/level/CollectableItem.h"
#include "game/level/LevelData.h"

namespace hc::game {

class LevelCreator;
class PinchZoom;
class DailyQuestItemList;

class LevelView : public Entity {
public:
    // Seconds of the win sequence after the last find.
    static constexpr float kWinZoomDelay = 2.f;
    static constexpr float kWinZoomDuration = 1.5f;
    static constexpr float kEndPanDelay = 0.1f;
    static constexpr float kWinEventDelay = 4.f;
    // Idle seconds before the automatic hint is asked for.
    static constexpr float kAutoHintIdle = 7.f;
    // Above this zoom the deep-zoom rescale swaps a factor of kFixScaleFactor.
    static constexpr float kFixScaleThreshold = 10000.f;
    static constexpr float kFixScaleFactor = 5.f;
    static constexpr float kPaintingSize = 1024.f;

    // Authored with the content.
    hc::Color backgroundColor{1, 0, 1, 1};
    std::vector<std::shared_ptr<Sprite>> shadowSprites;
    std::vector<std::shared_ptr<Sprite>> itemSprites;
    Ref<SceneObject> collectItemsParent;
    Ref<PinchZoom> pinchZoom;
    Ref<SceneObject> flag;
    bool isFixScale = false;
    Ref<SceneObject> fixScaleNode;
    float scaleLimit = 1;
    Ref<SceneObject> startUI, endUI;
    Ref<SceneObject> anim;
    Ref<DailyQuestItemList> dailyQuestItemList;

    // The driver that loaded this view; it hands itself over when the content arrives.
    Ref<LevelCreator> levelCreator;

    // Run time.
    LevelDataPtr levelData;
    std::string levelAddress;
    std::vector<Ref<CollectableItem>> collectableItems;
    std::vector<CollectableItemDataPtr> collectableItemDatas;
    bool collectableItemDatasBuilt = false;
    // The count of handled finds, the one the HUD and the cards show; `foundByKind` splits it by
    // the records' id.
    int foundItemCount = 0;
    std::map<std::string, int> foundByKind;
    // Indices into GetCollectableItems() of the items found so far, in the order found
    // (restored ones first); what the stored record of this level holds.
    std::vector<int> foundOrder;
    bool IsComplete = false;
    bool CanZoom = false;
    bool IsEndMoving = false;
    Ref<CollectableItem> hintItem;
    Ref<CollectableItem> compassItem;
    float time = 0;
    float timePlay = 0;
    float cachedTimePlay = 0;
    float timeForQuest = 0;
    bool isInit = false;

    virtual int GetItemCount();
    virtual int GetFoundedItemCount();
    // Finds of one kind counted so far.
    int FoundCountOf(const std::string& id) const;
    virtual void OnFinger(const input::Finger& finger);
    virtual void Init(LevelDataPtr data);
    virtual void OnNothingClicked() {}
    virtual void OnFoundItem(const CollectableItemData& data);
    virtual void RequestReview();
    virtual void Hint();
    virtual void OnHint();
    virtual void SmallScale();
    virtual std::vector<Ref<CollectableItem>>& GetCollectableItems();
    virtual const std::vector<CollectableItemDataPtr>& GetCollectableItemDatas();
    virtual void CleanLevel();

    // The kinds of the hidden items, in their order.
    std::vector<std::string> ItemKinds();
    // Stores the level's record with `item` found too; called by the item before its find is
    // announced, so the find is on disk before its star flies.
    void StoreFind(const CollectableItem& item);
    // Marks the finds of the stored record found without announcing them (no star, no sound, no
    // quest count) and counts them; returns the card order of that play, empty when there is no
    // record. A record with every item found is a completion whose write was cut short: it is
    // stored as the completion and nothing is restored.
    std::vector<std::string> RestoreProgress();

    // Shows today's quest items (once: Init does it, OnStart for a view that was never inited).
    void LoadDailyQuestItem();
    void CheckDailyQuest();
    // Finds and wins of this level count towards daily quests (not in levels "1" and "2").
    bool CountsForQuests() const;
    void OnShowCompass();
    void HiddenCompass();

    // The deep-zoom rescale itself (node to 5, camera size 5, camera onto the flag).
    void FixScale();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void WinStep1();
    void WinStep2();
    Connection foundItem_;
    Connection tapConnection_;
    bool questItemsLoaded_ = false;
};

}  // namespace hc::game
