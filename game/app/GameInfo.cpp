/*
 * Holds the version text in one place for its callers.
 */
#include "game/app/GameInfo.h"

namespace hc::game {
const char* GameVersion() {
    return "0.1.0";
}
}  // namespace hc::game
