// First-time tips over the HUD: the first time the hint button shows, the first time the quest
// button shows and the first time the compass can be used, the highlight overlay dims the screen
// around that button with a short text beside it. Each tip shows once for good: its stored flag
// is set the moment it shows, so neither a touch nor a restart brings it back.
//
// A tip waits for a calm moment: the HUD up and nothing over the button (no popup, board, loading
// or other screen), no level loading, no hint pointing, no star in flight, no double-tap zoom, no
// win under way — and all that for kCalmSeconds of real time; and no finger down at that moment,
// so a drag or a pinch is never cut short. Tips never queue up on the screen: one at a time, the
// next after a calm moment of its own. A touch dismisses a tip: on the dimmed panels, or on the
// button itself through the window, which also presses the button.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/ui/Label.h"
#include "game/overlay/Options.h"

namespace hc::game {

class Game;
class LevelCreator;

class FirstTips : public Component {
public:
    static constexpr float kCalmSeconds = 1.f;

    struct Tip {
        std::string key;  // the stored "shown" flag
        Ref<SceneObject> target;
        std::string text;
        // Beyond the button showing: whether it is the moment for this tip.
        std::function<bool()> ready;
    };
    std::vector<Tip> tips;

    // Handed over by the play screens' builder.
    Ref<Game> game;
    Ref<LevelCreator> levelCreator;
    // The highlight's look; the padding is in canvas units of the 1080 × 1920 reference and
    // scaled to the screen when a tip shows (never past the screen's edge).
    Options look;
    float paddingUnits = 20;
    // The text's size in canvas units, scaled to the screen when a tip shows.
    Ref<ui::Label> textTemplate;
    float textUnits = 44;
    // Canvas units kept clear between the text and the window.
    float textGapUnits = 24;

    static bool WasShown(const std::string& key);
    // The tip on screen, or -1.
    int showing() const { return showing_; }
    // Whether nothing stands in the way of a tip over `target` now.
    bool Calm(SceneObject& target) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void ShowTip(int index);
    void OnButtonDown();
    void DismissTip();
    // The text's size on this screen, and its gap on the window's side.
    void FitText(SceneObject& text, float scale) const;
    float Scale() const;
    int showing_ = -1;
    bool dismissing_ = false;
    float calm_ = 0;
    std::vector<bool> knownShown_;  // by tip: its stored flag was found set
    Connection buttonDown_;
};

}  // namespace hc::game
