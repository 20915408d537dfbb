// The in-level HUD: the strip of item cards with their found/total counts, the level's found
// counter and progress bar, the level label, and the buttons over the painting (level
// collection, home, settings, hint). A find flies a star from the item into its card; a card near
// the strip's edge first scrolls the strip so the star lands where the player can see it.
//
// Choices where the game's rules leave room:
//  - shown again in the middle of a level (back from the level collection), the found counter
//    continues from the items already found, not from 0;
//  - the hint button after the last find takes no hint: there is nothing left to point at;
//  - the win screen leads on through Next only (see Win.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "game/framework/Button.h"
#include "game/framework/Text.h"
#include "game/level/LevelData.h"
#include "game/screens/CardRow.h"
#include "game/screens/CollectableItemUi.h"

namespace hc::game {

class LevelCreator;
class LevelView;

class Game : public Node {
public:
    static constexpr float kCardWidth = 220;
    static constexpr float kCardSpacing = 20;
    // A card whose centre is less than this inside a viewport edge counts as outside.
    static constexpr float kEdgeInset = 110;
    static constexpr float kScrollSeconds = 0.2f;
    static constexpr float kProgressSeconds = 0.15f;
    static constexpr int NumberHintAds = 4;
    static constexpr const char* kMoveToFirst = "move_to_first";
    static constexpr const char* kLevelProgress = "level_progress";

    // The level driver, handed over by the scene builder; the running level view is its.
    Ref<LevelCreator> levelCreator;
    // Makes one card under the row; set by the scene.
    std::function<CollectableItemUi*(SceneObject& row)> cardTemplate;
    Ref<SceneObject> itemGroup;
    Ref<Node> viewPort;
    std::vector<Ref<CollectableItemUi>> collectableItemUis;
    Ref<Text> levelText;
    Ref<Text> foundItemText;
    Ref<ui::Label> foundTxt;
    Ref<ui::Image> imageActive;
    Ref<Node> levelProgress;
    int totalItem = 0;
    Ref<Button> buttonCollection, buttonHome, buttonSettings;
    Ref<SceneObject> hintButton;
    Ref<Node> hintVideoIcon, hintNumber;
    Ref<ui::Label> hintAdsTxt;
    Ref<SceneObject> btnDailyQuest, btnCompass;
    Ref<Node> levelTutorialNode;
    Ref<Node> foundBackground;

    void Subscribe();
    // Finds so far: the running level view's count (0 without a level).
    int foundedItemCount() const;
    void InitItems(const std::vector<CollectableItemDataPtr>& datas);
    void CleanLevel();
    void DisableButtonInteractions();
    float GetViewPortWidth();
    int GetCurrentIndex(const CollectableItemUi& item);
    void MoveItemGroup(float distance, std::function<void()> onComplete);
    void InitPosition();
    float StripWidth() const;

    // The view has counted a find: the counter, the bar and the progress show its count.
    void ShowFoundCount();
    // The cards' kinds from left to right.
    std::vector<std::string> CardOrder() const;
    // Finds restored from the level's stored record: the cards stand in `order` (kinds, left to
    // right; kinds it lacks keep their places after it) and show the view's counts, and so do
    // the counter, the fill and the progress bar.
    void ShowRestoredFinds(const std::vector<std::string>& order);
    // A find flies a star to its kind's card.
    void OnFoundItem(const CollectableItemData& data);
    void OnWin();

    void OnButtonSettingsClicked();
    void OnHomeButtonClicked();
    void OnLevelsButtonClicked();

    // Hints: the stored count, the button's look, the press and the video's result.
    static int HintQty();
    static void HintQty(int value);
    void UpdateHintUi();
    void OnHintButtonClicked();
    void OnRewardedAdsResult(bool isSuccess);

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    LevelCreator* Driver() const;
    LevelView* View() const;
    Connection foundItem_, win_;
};

}  // namespace hc::game
