// Turns a room's content file (kind "room", address Room<N>) into scene objects: the room view at
// the root with the shop icon of every item, the backdrop stretched over the room's size, the
// fixed furniture, and every decoration item in its unplaced look. The worker parses the file
// and imports the pictures; the main thread only creates objects.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/assets/ContentLoader.h"
#include "game/content/RoomFormat.h"

namespace hc::game {

class HomeDecorView;

class RoomContentBuilder {
public:
    static constexpr const char* kKind = "room";

    // Reads a room from what the loader read; nullopt with `error` set when it cannot.
    using ParseStep =
        std::function<std::optional<content::RoomContent>(PrepareContext&, std::string& error)>;

    static void Register(ContentLoader& loader);
    // The builder with its way of reading the room (the file's JSON by default).
    static ContentBuilder MakeBuilder(ContentLoader& loader, ParseStep parse = {});
    // Why a parsed room cannot be built ("" when it can).
    static std::string Check(const content::RoomContent& room);
};

}  // namespace hc::game
