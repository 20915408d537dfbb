// How a highlight looks and behaves: whether a touch on the dimmed panels dismisses it, what runs
// when it is dismissed, the overlay canvas's sorting order, the panels' colour, the space left
// open around the highlighted rectangle, the fade's length and an optional frame picture drawn in
// the open window. A highlight keeps its own copy.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/overlay/Padding.h"

namespace hc::game {

struct Options {
    // The callback every Options starts with: it does nothing, and all of them share it.
    static const std::function<void()>& NoOp() {
        static const std::function<void()> noOp = [] {};
        return noOp;
    }

    bool dismissOnClick = true;
    std::function<void()> dismissAction = NoOp();
    int canvasSortOrder = 0;
    Color color{1, 1, 1, 1};
    Padding padding{50, 50, 50, 50};
    float fadeDuration = 0.25f;
    std::shared_ptr<Sprite> frameSprite;
    ui::ImageType frameType = ui::ImageType::Simple;

    Options() = default;
    Options(const Options&) = default;
    Options& operator=(const Options&) = default;
};

}  // namespace hc::game
