// The explanatory text beside the current highlight: a copy of a label template, named "text",
// under the overlay, placed in the largest free band around the highlight's window and aligned
// towards the window. Show does nothing while no HighlightUIText exists.
#pragma once

#include <string>

#include "engine/ui/Label.h"
#include "game/overlay/Padding.h"

namespace hc::game {

class HighlightUIText : public Component {
public:
    static inline Ref<HighlightUIText> instance;
    static constexpr const char* kTextName = "text";

    // The label the text is copied from (its font, size, colour and wrapping); empty: a plain
    // label of the engine's defaults.
    Ref<ui::Label> textTemplate;

    static void Show(const std::string& txt);
    void DoShow(const std::string& txt);

    // Where the text goes for panels of these sizes on a screen of W × H pixels.
    struct Placement {
        Vec2 position{0.f};  // from the overlay's centre
        Vec2 size{0.f};
        ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter;
    };
    static Placement Place(const Padding& panels, Vec2 screen);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace hc::game
