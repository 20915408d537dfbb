// The home screen's bottom menu: slides down out of the way and back up. Its state flips at the
// press, not when the slide ends, so a second press during the slide sends it back at once.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class MenuBottom : public Node {
public:
    static constexpr float kClosedY = -300, kOpenY = 0, kSlideSeconds = 0.25f;
    static constexpr const char* kSlideName = "menu_bottom.slide";

    bool IsOpen() const { return isOpen_; }
    void ToggleMenu();

protected:
    void OnStart() override;

private:
    bool isOpen_ = true;
    Ref<RectTransform> rect_;
};

}  // namespace hc::game
