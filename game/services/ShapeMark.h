// A state the screen shows by colour that, with the colour-blind marks switched on, shows by a
// shape as well: `mark` (a check, a lock, a strike) is shown while the state holds and the marks
// are on, and `plain` (optional: what the mark stands in place of) whenever `mark` is not. The
// switch takes effect at once. Sits on an object that stays shown, beside the two it switches.
#pragma once

#include "engine/core/Signal.h"
#include "game/framework/Node.h"

namespace hc::game {

class ShapeMark : public Node {
public:
    Ref<SceneObject> mark, plain;

    // The state the mark stands for, set by the screen that owns it.
    void Show(bool state);
    bool state() const { return state_; }
    // The mark is on screen: the state holds and the marks are switched on.
    bool showing() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();
    bool state_ = false;
    Connection comfort_;
};

}  // namespace hc::game
