/*
 * Chooses what a map tile shows from its stored level and completion flag, which must be set
 * before UpdateUi runs. A completed tile disappears, at once or by a fade; an open one shows its
 * cover and caption, with the outline and caption colour telling whether it is the current level.
 */
#include "game/screens/MapItemUi.h"

#include "game/level/LevelManager.h"

namespace hc::game {

namespace {
void Show(Node* n, bool show) {
    if (!n) return;
    if (show)
        n->Activate();
    else
        n->Deactivate();
}
}  // namespace

bool MapItemUi::isCurrent() const {
    if (!levelData_) return false;
    const LevelDataPtr current = LevelManager::GetCurrentLevelData();
    return current && current->levelAddress() == levelData_->levelAddress();
}

void MapItemUi::UpdateUi(bool anim) {
    if (isItemActive_) {
        if (!anim) {
            Deactivate();
            return;
        }
        Show(levelText.get(), false);
        Show(outlineGreen.get(), false);
        // The cover fades to clear white, and the pictures drawn on it with it; the tile stays.
        if (Node* cover = lockedBg.get()) {
            cover->Color(kFadeSeconds, hc::Color(1, 1, 1, 0));
            // Goes one level deep: direct children with a Node are faded, anything nested below
            // them is not.
            for (const auto& child : cover->sceneObject().children())
                if (auto* piece = child->GetComponent<Node>())
                    piece->Color(kFadeSeconds, hc::Color(1, 1, 1, 0));
        }
        return;
    }
    // All parts are hidden first, so nothing from an earlier state remains. The cast gives the
    // list a single element type.
    for (Node* n : {outlineGreen.get(), lockedBg.get(), unlockedBg.get(), itemImage.get(),
                    static_cast<Node*>(levelText.get())})
        Show(n, false);
    Show(lockedBg.get(), true);
    Show(levelText.get(), true);
    const bool current = isCurrent();
    if (current) Show(outlineGreen.get(), true);
    if (levelText)
        if (auto* label = levelText->sceneObject().GetComponent<ui::Label>())
            label->color = current ? kCurrentCaption : captionColor;
}

}  // namespace hc::game
