// The story ending's text: the short text with a skip button first; after a while (or on skip)
// the full text with the button that moves on.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class BtnStoryLevel : public Node {
public:
    Ref<SceneObject> btnSkip, btnActive;
    Ref<SceneObject> text, textFull;
    float timePlayText = 3;

    void HandleClickBtnSkip();

protected:
    void OnStart() override;

private:
    Routine Play();
    void ShowFull();
};

}  // namespace hc::game
