// The play scene's home screen: the maps read from content (maps/Home.json and the Map<N> it
// lists), the panning backdrop, the tiles and reveal pieces of each map, the header with the map
// and the current level, the play and next-map buttons, and the sliding bottom menu.
#pragma once

#include <vector>

#include "game/content/MapFormat.h"

namespace hc {
class SceneObject;
}

namespace hc::game {

class Home;
class UiManager;

// The maps of content's maps/Home.json in play order; a file that is missing or does not parse
// is logged and left out.
std::vector<content::MapContent> LoadHomeMaps();
// The home screen, hidden, under `canvas`, with one map for each of `maps`.
Home* BuildHomeScreen(SceneObject* canvas, const std::vector<content::MapContent>& maps);
// The home screen from content, under the registry's canvas beneath the other screens, wired
// into the registry and subscribed to the event hub.
Home* BuildHome(UiManager& registry);

}  // namespace hc::game
