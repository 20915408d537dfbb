#include "game/screens/BtnToggleMenuBottom.h"

#include "engine/core/Log.h"
#include "game/screens/MenuBottom.h"

namespace hc::game {

void BtnToggleMenuBottom::OnStart() {
    Node::OnStart();
    FindMenu();
}

void BtnToggleMenuBottom::FindMenu() {
    for (SceneObject* o = &sceneObject(); o && !_menuBottom; o = o->parent())
        if (auto* menu = o->GetComponent<MenuBottom>()) _menuBottom = Ref<MenuBottom>(menu);
}

void BtnToggleMenuBottom::HandleClick() {
    if (!_menuBottom) FindMenu();
    MenuBottom* menu = _menuBottom.get();
    if (!menu) {
        Log::Warning("BtnToggleMenuBottom: no bottom menu above the button");
        return;
    }
    const bool open = menu->IsOpen();
    if (iconDown) iconDown->SetActive(!open);
    if (iconUp) iconUp->SetActive(open);
    menu->ToggleMenu();
}

}  // namespace hc::game
