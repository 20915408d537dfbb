// The story ending's pictures: the first shows, a puff of smoke covers the change, the second
// takes its place.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class EndStoryLevelManager : public Node {
public:
    static constexpr float kStepSeconds = 0.5f;
    Ref<SceneObject> ani1, aniSmoke, ani2;

protected:
    void OnStart() override;

private:
    Routine Play();
};

}  // namespace hc::game
