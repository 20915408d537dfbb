// The one place that turns the special level's content file into scene objects: the special
// level view at the root, its perspective camera on the camera rig (pinch to dive, drag and
// two-finger pan, bounds, the return on completion), the depth layers at their distances with
// their backdrops, props and hidden items, and the on-screen pinch guide.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/assets/ContentLoader.h"
#include "game/content/LevelFormat.h"

namespace hc::game {

class LevelViewSpecial;

class SpecialLevelBuilder {
public:
    static constexpr const char* kKind = "specialLevel";
    // The rig dives no closer to the farthest layer than this.
    static constexpr float kFarLayerMargin = 500.f;
    // Draw order of the pinch guide's canvas: over the reef and the win fade's dim, under the
    // screens (the registry's canvas draws from 100).
    static constexpr int kGuideSortingOrder = 30;

    // Reads a special level from what the loader read; nullopt with `error` set when it cannot.
    using ParseStep = std::function<std::optional<content::SpecialLevelContent>(
        PrepareContext&, std::string& error)>;

    // Registers the builder for special-level content (kind "specialLevel") with the loader.
    static void Register(ContentLoader& loader);
    // The builder itself, with its way of reading the level (the file's JSON by default).
    static ContentBuilder MakeBuilder(ContentLoader& loader, ParseStep parse = {});

    // Why a parsed special level cannot be built ("" when it can): item names must be kind
    // numbers within both picture lists, and each item's layer must be one of the rig's.
    static std::string Check(const content::SpecialLevelContent& level);

    // Builds a parsed special level under `parent` right now (tests, tools); arts are read
    // through `art`. Null, logged, when it cannot be built. The root is left inactive when
    // `activate` is false.
    static LevelViewSpecial* Build(const content::SpecialLevelContent& level,
                                   const std::string& name, SceneObject* parent,
                                   const content::ArtLocator& art, bool activate = true);
};

}  // namespace hc::game
