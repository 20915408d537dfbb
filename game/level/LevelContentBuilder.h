// The one place that turns a level's content file into scene objects: the level view at the
// root with its pinch zoom, flag and deep-zoom node, the painting's layers with their background
// layers and props, every hidden item with its exact hit area, and the hidden quest-item spots.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/ContentLoader.h"
#include "game/content/LevelFormat.h"

namespace hc::game {

class LevelView;
class Tutorial1;

class LevelContentBuilder {
public:
    static constexpr const char* kKind = "level";

    // Draw a story level's start panel into its "startUI" object and its ending into its
    // "endUI" object as the level is built; set by the play scene's screens (none: the objects
    // stay empty).
    static inline std::function<void(SceneObject& startUI, const content::StartScreen& screen)>
        buildStartUI;
    static inline std::function<void(SceneObject& endUI, const content::EndScreen& screen)>
        buildEndUI;

    // Make the guided level's on-screen pieces (its zoom guide, the pinching hand and the guide
    // shown until the player zooms in) for `tutorial`; set by the play scene's screens (none:
    // the guide runs with its hands on the painting only).
    static inline std::function<void(Tutorial1& tutorial, const content::TutorialGuide& guide)>
        buildTutorialUI;
    // Whether a popup covers the painting now; the guide hands on the painting hold still while
    // it does, so a screen at rest under a popup costs nothing to show. Set by the play scene's
    // screens (none: the hands always bob).
    static inline std::function<bool()> popupOver;

    // Reads a level from what the loader read; nullopt with `error` set when it cannot.
    using ParseStep =
        std::function<std::optional<content::LevelContent>(PrepareContext&, std::string& error)>;

    // Registers the builder for level content (kind "level") with the engine's loader.
    static void Register(ContentLoader& loader);
    // The builder itself, with its way of reading the level (the file's JSON by default; tests
    // hand levels made in code).
    static ContentBuilder MakeBuilder(ContentLoader& loader, ParseStep parse = {});

    // Why a parsed level cannot be built ("" when it can): the content checker's own checks
    // (ValidateLevelContent), so every level contentcheck accepts is built and every level it
    // rejects is refused. The first problem, with how many more there are; the art itself is
    // imported afterwards by the same importer the checker uses.
    static std::string CheckLevel(const content::LevelContent& level, const std::string& file,
                                  const content::ArtLocator& art);

    // Builds a parsed level under `parent` right now (tests, tools); arts are read through
    // `art`. Null, logged, when the level cannot be built.
    static LevelView* Build(const content::LevelContent& level, const std::string& name,
                            SceneObject* parent, const content::ArtLocator& art);
};

}  // namespace hc::game
