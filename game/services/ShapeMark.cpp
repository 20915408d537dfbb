/*
 * Show and the comfort switch both end in Apply, which works out the pair afresh from the state
 * and the switch.
 */
#include "game/services/ShapeMark.h"

#include "game/services/ComfortManager.h"

namespace hc::game {

void ShapeMark::Show(bool state) {
    state_ = state;
    Apply();
}

bool ShapeMark::showing() const {
    return state_ && ComfortManager::ShapeMarks();
}

void ShapeMark::Apply() {
    const bool on = showing();
    if (SceneObject* m = mark.get(); m && m->activeSelf() != on) m->SetActive(on);
    if (SceneObject* p = plain.get(); p && p->activeSelf() == on) p->SetActive(!on);
}

void ShapeMark::OnEnable() {
    Node::OnEnable();
    if (ComfortManager* comfort = ComfortManager::instance.get())
        comfort_ = comfort->changed.Connect([this] { Apply(); });
    // Catches up with a switch flipped while this was disabled and not subscribed.
    Apply();
}

void ShapeMark::OnDisable() {
    comfort_ = Connection();
    Node::OnDisable();
}

}  // namespace hc::game
