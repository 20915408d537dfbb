// Colour values as SVG paint writes them.
#pragma once

#include <optional>
#include <string_view>

#include "engine/vector/VectorArt.h"

namespace hc::vector {
// nullopt when the text is not a colour (none, url(), currentColor are the caller's business).
std::optional<Color> ParseColor(std::string_view text);
}  // namespace hc::vector
