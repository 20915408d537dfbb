// The tab that slides the bottom menu away and back: shows the arrow pointing where the next
// press sends the menu.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class MenuBottom;

class BtnToggleMenuBottom : public Node {
public:
    Ref<SceneObject> iconUp, iconDown;

    void HandleClick();

protected:
    void OnStart() override;

private:
    void FindMenu();
    Ref<MenuBottom> _menuBottom;
};

}  // namespace hc::game
