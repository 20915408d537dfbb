// The left-handed layout: rectangles that swap sides when the comfort manager's left-handed
// switch is on. Each is mirrored about its parent's vertical middle line (anchors, pivot and
// horizontal offset), from the placement it had when it was added; the switch takes effect at
// once, and switched off the rectangles are back where they were built.
#pragma once

#include <vector>

#include "engine/core/Signal.h"
#include "game/framework/Node.h"

namespace hc::game {

class MirrorLayout : public Node {
public:
    struct Placement {
        Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.f};
    };
    // The placement's mirror image about the parent's vertical middle line.
    static Placement Mirrored(const Placement& p);

    // Records `rect`'s placement as built (the right-handed one) and mirrors it if the switch is
    // on now.
    void Add(RectTransform* rect);
    // Places every rectangle for the given hand.
    void Apply(bool leftHanded);
    bool leftHanded() const { return leftHanded_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Entry {
        Ref<RectTransform> rect;
        Placement normal;
    };
    static void Place(RectTransform& rect, const Placement& p);
    std::vector<Entry> entries_;
    bool leftHanded_ = false;
    Connection comfort_;
};

}  // namespace hc::game
