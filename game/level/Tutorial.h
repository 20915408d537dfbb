// A guide overlay of the first play: shown from the start of its scene until the player finds a
// hidden item for the first time, and never again once that has happened (the fact is stored
// under "isTutorialComplete").
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class Tutorial : public Node {
public:
    // True once the stored flag holds 1. Setting it to true stores 1 and tells every guide;
    // setting it to false does nothing.
    static bool IsComplete();
    static void SetComplete(bool complete);

    void OnTutorialComplete();

protected:
    void OnStart() override;

private:
    Connection complete_;
};

}  // namespace hc::game
