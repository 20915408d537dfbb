// The win screen over the finished painting: the level's picture, confetti and, two seconds
// later, the reward box with the coins, the Next button and three reaction faces. Next credits
// the coins and leads on: into the next level after the very first one, into the level's story
// ending when it has one, otherwise to the decoration scene.
//
// The screen leads on through Next only: its level-collection button is never offered, so
// leaving always credits the reward (the collection stays one tap away on the HUD and in the
// decoration scene).
#pragma once

#include "engine/core/Signal.h"
#include "game/framework/Button.h"
#include "game/framework/Text.h"

namespace hc::game {

class Emoji;

class LevelCreator;

class Win : public Node {
public:
    // The level driver, handed over by the scene builder.
    Ref<LevelCreator> levelCreator;
    static constexpr int CoinReward = 50000;
    static constexpr const char* CoinRewardTxt = "50.000";
    static constexpr float kRevealDelay = 2;
    static constexpr float kFaceScale = 0.2f;
    static constexpr float kFaceX = 150;
    static constexpr const char* kHomeDecorScene = "HomeDecor";

    Ref<ui::Image> levelImage;
    Ref<Text> levelText;
    Ref<Button> buttonNext;
    Ref<Button> buttonLevelCollection;
    Ref<Emoji> sadEmoji, smileEmoji, loveEmoji;
    Ref<SceneObject> rewardBox;
    Ref<ui::Label> rewardTxt;

    void Subscribe();
    void OnWin();
    void OnEmojiClicked(Emoji& emoji);
    void OnNextLevelButtonClicked();
    void OnLevelsButtonClicked();
    void NextLevel();
    // The special-level offer's two answers: go on as Next would (no coins again), or play it.
    void OnSpecialPopupClosed();
    void OnPlaySpecialLevel();
    // Every fifth level's Next offers the special level while it is not completed.
    static constexpr int kSpecialOfferEvery = 5;
    bool OfferSpecialLevel();

private:
    void Reveal();
    Connection win_;
    Connection specialClosed_, playSpecial_;
};

}  // namespace hc::game
