// The decoration scene's bottom interface: the coin balance, the main menu, and decoration mode —
// the card list that rises from the bottom with the first three unplaced items of the room, the
// "Unlock n/m items" line with its bar, and the close button. Only one bought item is animated
// at a time (`isFlyProcess`).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "game/decor/HomeDecorItemUI.h"
#include "game/framework/SingletonComponent.h"
#include "game/framework/Text.h"

namespace hc::game {

class HomeDecorUI : public SingletonComponent<HomeDecorUI> {
public:
    static constexpr float DurationToggleMode = 0.2f;
    static constexpr float kListOpenY = 620, kListClosedY = -200;
    static constexpr int kOfferedCards = 3;
    static constexpr float kCardSpacing = 330;

    Ref<SceneObject> menuBox;
    Ref<RectTransform> listItem;
    Ref<SceneObject> btnCloseModeDecor;
    Ref<Text> coin;
    Ref<ui::Label> unlockText;
    Ref<ui::Image> unlockFill;
    // Makes one card under the parent.
    std::function<HomeDecorItemUI*(SceneObject& parent)> cardTemplate;
    Ref<SceneObject> itemDecorParent;
    int countItem = 0;
    bool isFlyProcess = false;
    Ref<SceneObject> unlockBox, bgBox;
    std::vector<Ref<HomeDecorItemUI>> items;

    void InitData();
    void OpenDecoMode();
    void CloseDecoMode();
    void UpdateUI();
    void AddNewItem();
    void HandleColorItem();
    void HiddenItem();
    bool IsDecoModeOpen() const { return decoModeOpen_; }
    // What a card's shrink does once it has finished.
    void OnCardHidden(HomeDecorItemUI& card);
    // The offered cards, left to right.
    std::vector<HomeDecorItemUI*> OfferedCards() const;

private:
    void LayoutCards();
    void MoveList(float y);
    bool decoModeOpen_ = false;
    TweenPtr listTween_;
};

}  // namespace hc::game
