// The static hub of game-wide happenings: a button pressed, an item found, the level won, the
// tutorial finished. Causes call the raiser (OnFoundItem, ...); listeners add a handler to the
// channel and keep the connection it returns as a member, so the handler ends with them
// (foundItem_ = Events::FoundItem.Add(this, &Game::OnFoundItem)). Handlers run synchronously, in
// the order they were added; nothing is caught.
#pragma once

#include "engine/core/Math.h"
#include "game/framework/Channel.h"
#include "game/framework/Node.h"

namespace hc::game {

struct CollectableItemData;

// A node type by descent, so it sits with the other framework nodes; no instance is needed.
class Events : public Node {
public:
    static inline Channel<> ButtonDown;
    static inline Channel<> ButtonUp;
    static inline Channel<> ButtonClicked;
    static inline Channel<> PointerDown;
    static inline Channel<> PointerUp;
    static inline Channel<Vec2> PointerMove;
    static inline Channel<> ApplicationStarted;
    static inline Channel<const CollectableItemData&> FoundItem;
    static inline Channel<> Win;
    static inline Channel<> TutorialComplete;

    static void OnButtonDown() { ButtonDown.Raise(); }
    static void OnButtonUp() { ButtonUp.Raise(); }
    static void OnButtonClicked() { ButtonClicked.Raise(); }
    static void OnPointerDown() { PointerDown.Raise(); }
    static void OnPointerUp() { PointerUp.Raise(); }
    static void OnPointerMove(Vec2 delta) { PointerMove.Raise(delta); }
    static void OnApplicationStarted() { ApplicationStarted.Raise(); }
    static void OnFoundItem(const CollectableItemData& data) { FoundItem.Raise(data); }
    static void OnWin() { Win.Raise(); }
    static void OnTutorialComplete() { TutorialComplete.Raise(); }

    // Forgets every handler (a fresh engine in tests starts with an empty hub).
    static void ClearAll();
};

}  // namespace hc::game
