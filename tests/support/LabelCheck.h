// Every label on screen, for the larger-text checks: how many are drawn, how many are larger than
// their own size, and which overflow their rectangles (by path and text, for the message).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Label.h"

namespace hc::testing {

inline std::string PathOf(const SceneObject& o) {
    std::string path = o.name();
    for (const SceneObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

struct LabelCount {
    int drawn = 0, enlarged = 0;
    std::vector<std::string> overflowing;
    std::string List() const {
        std::string list;
        for (const std::string& s : overflowing) list += "\n  " + s;
        return list;
    }
};

// The active, enabled labels with text in every loaded scene, once laid out by a drawn frame.
inline LabelCount CountLabels(Engine& engine) {
    LabelCount c;
    for (Scene* scene : engine.scenes().Loaded())
        for (const auto& root : scene->roots())
            for (ui::Label* l : root->GetComponentsInChildren<ui::Label>()) {
                if (!l->enabled() || l->text.empty() || l->appliedFontSize() <= 0) continue;
                ++c.drawn;
                if (l->appliedFontSize() > l->fontSize * 1.05f) ++c.enlarged;
                if (l->overflowed())
                    c.overflowing.push_back(PathOf(l->sceneObject()) + " \"" + l->text + "\"");
            }
    return c;
}

}  // namespace hc::testing
