/*
 * Sets up the first-time tips: one object holding the tips component, a hidden text template, the
 * look of the dimmed frame and the list of tips. The frame's picture is computed in code instead
 * of being loaded. Each tip joins a stored flag, the button it points at, its text and an optional
 * condition.
 */
#include "game/screens/TipsLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/framework/LocalStorage.h"
#include "game/level/LevelCreator.h"
#include "game/overlay/HighlightUIText.h"
#include "game/screens/BtnCompass.h"
#include "game/screens/FirstTips.h"
#include "game/screens/Game.h"
#include "game/screens/SceneKit.h"

namespace hc::game {

using namespace kit;

namespace {
// Over the HUD, its popups and the pointers; under the video overlay.
constexpr int kTipSortOrder = 200;
}  // namespace

// Drawn on the first call and shared by all later ones.
std::shared_ptr<Sprite> TipFrameSprite() {
    static std::shared_ptr<Sprite> sprite = [] {
        constexpr int kSize = 128;
        // Fractions of the half size: clear inside kClear, opaque from kOpaque outwards.
        constexpr float kClear = 0.82f, kOpaque = 0.98f;
        // Every pixel starts as opaque white; the loop changes only the alpha.
        std::vector<uint8_t> rgba(size_t(kSize * kSize * 4), 255);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Measured at pixel centres, so the circle is symmetric: columns 0 and 127 give
                // about -0.992 and 0.992.
                const float dx = (float(x) + 0.5f) / (kSize / 2.f) - 1;
                const float dy = (float(y) + 0.5f) / (kSize / 2.f) - 1;
                // Runs from 0 at radius 0.82 to 1 at 0.98, and the clamp keeps the corners, which
                // lie beyond 1, opaque.
                const float t = std::clamp(
                    (std::sqrt(dx * dx + dy * dy) - kClear) / (kOpaque - kClear), 0.f, 1.f);
                // The smoothstep curve eases both ends of the fade, leaving no visible ring; at
                // radius 0.9, t is 0.5 and the alpha about half.
                rgba[size_t(y * kSize + x) * 4 + 3] =
                    uint8_t(std::lround(255 * t * t * (3 - 2 * t)));
            }
        return Sprite::FromPixels("tip-frame", kSize, kSize, rgba);
    }();
    return sprite;
}

FirstTips* BuildFirstTips(Game& game, LevelCreator& driver) {
    SceneObject* root = CreateObject("FirstTips");
    auto* tips = root->AddComponent<FirstTips>();
    tips->game = Ref<Game>(&game);
    tips->levelCreator = Ref<LevelCreator>(&driver);

    // The text's template: white on the dim, in the game's rounded font.
    SceneObject* templ = CreateObject("TipTextTemplate", root);
    templ->AddComponent<RectTransform>();
    auto* label = templ->AddComponent<ui::Label>();
    label->font = ui::FontFamily::Comfortaa;
    label->style = ui::FontStyle::Bold;
    label->fontSize = type::kCounter;
    label->color = palette::kWhite;
    label->lineSpacing = 1.15f;
    // The template is only a pattern for other labels and must not show itself.
    templ->SetActive(false);
    tips->textTemplate = Ref<ui::Label>(label);
    tips->textUnits = type::kCounter;
    root->AddComponent<HighlightUIText>()->textTemplate = Ref<ui::Label>(label);

    tips->look.color = palette::kDim;
    tips->look.canvasSortOrder = kTipSortOrder;
    tips->look.frameSprite = TipFrameSprite();
    tips->look.frameType = ui::ImageType::Simple;

    // The condition below captures this reference by value and tests it at each call. The compass
    // tip qualifies only when the button has its component, no cooldown is left and the compass is
    // not already active; the other tips have no condition.
    Ref<SceneObject> compass = game.btnCompass;
    tips->tips = {
        {StoredKeys::kIsTipHintShown, game.hintButton,
         "Stuck? Tap the bulb\nand a hint shows you\nwhere an item hides.", nullptr},
        {StoredKeys::kIsTipQuestShown, game.btnDailyQuest,
         "Daily quests!\nFind, win and play\nto earn reward boxes.", nullptr},
        {StoredKeys::kIsTipCompassShown, game.btnCompass,
         "The compass is ready!\nTap it to point\nat a hidden item.",
         [compass] {
             auto* c = compass ? compass->GetComponent<BtnCompass>() : nullptr;
             return c && c->currentCooldown <= 0 && !c->onCompassActive;
         }},
    };
    return tips;
}

}  // namespace hc::game
