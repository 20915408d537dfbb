// One quest-item spot of a painting, tagged with the quest type it counts for.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace hc::game {

class DailyQuestItemCollection : public Component {
public:
    std::string type;  // the quest type's name ("FindStar", ...)
    const std::string& Type() const { return type; }
};

}  // namespace hc::game
