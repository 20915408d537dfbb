// The game's base for things that live inside a level or a room; it adds nothing to `Node`.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class Entity : public Node {};

}  // namespace hc::game
