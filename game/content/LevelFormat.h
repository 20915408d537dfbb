// The level content formats as plain records: the level list (Data/LevelCollectionData), a
// level's painting (address Level<N>) and the special level (address LevelSpecial), with their
// parsers and validators. content/README.md describes the files; the level builder turns these
// records into scene objects, the content checker and the tools validate them.
//
// Painting units: the painting is 1024 × 1024 at scale 1, centred on the level view's origin,
// y up. Rotations are degrees, counter-clockwise. Art references name an SVG either in the emoji
// package ("emoji/1f511.svg") or under the content root ("art/levels/Level3/sky.svg").
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/content/LevelType.h"

namespace hc::content {

inline constexpr float kPaintingSize = 1024;
// Bounds on placements, in painting (or layer) units: a hundred paintings across and a
// thousandfold scale are far beyond any level, and keep the placement maths and the renderer's
// float vertices precise enough to draw. Beyond them a level is refused, not drawn as nothing.
inline constexpr float kMaxExtent = 100 * kPaintingSize;
inline constexpr float kMaxScale = 1000;
// The deepest zoom a level may allow: the deep-zoom level goes to 697000, and ten times that is
// still within float precision for the camera.
inline constexpr float kMaxZoom = 1e7f;
inline constexpr int kLevelFormatVersion = 1;

// ---- the level list -------------------------------------------------------------------------

// One record of the level list. `name` is the asset name: the level number in decimal ("12"),
// or "Special" for the special level's record; its content address is "Level" + name.
struct LevelRecord {
    std::string name;
    std::string levelSprite;  // the thumbnail, a path under the content root (PNG)
    LevelType type = LevelType::Normal;
    std::string paintingID;  // decimal digits
    std::string Address() const { return "Level" + name; }
};

struct LevelCollection {
    std::vector<LevelRecord> levelDatas;  // play order
    std::optional<LevelRecord> specialData;
};

// ---- a level's painting ---------------------------------------------------------------------

// One vector picture placed in its layer's coordinates.
struct PlacedArt {
    std::string art;
    Vec2 position{0, 0};
    float scale = 1;     // painting units per art unit
    float rotation = 0;  // degrees, counter-clockwise
    Color tint{1, 1, 1, 1};
    int sortingOrder = 0;  // draw order across the whole painting, lower first
};

// A layer's own large picture (sky, wall, floor...). `background` marks it as a level background
// that the deep-zoom rule may hide once the view is far inside it.
struct Backdrop {
    std::string art;
    Vec2 size{kPaintingSize, kPaintingSize};  // its rectangle in the layer's units
    int sortingOrder = 0;
    bool background = true;
};

// A group of the painting with its own placement. Layers nest through `parent` (another
// layer's name, empty for the painting itself); props and items use their layer's units.
struct Layer {
    std::string name;
    std::string parent;
    Vec2 position{0, 0};
    float scale = 1;
    std::optional<Backdrop> backdrop;
    std::vector<PlacedArt> props;
};

// One hidden item; `name` is the number of its kind ("1"…"K"). Copies share the name.
struct HiddenItem {
    std::string name;
    std::string layer;  // whose units `placed` uses; empty: the painting's
    PlacedArt placed;
};

// A kind's silhouette: the picture itself drawn in one flat colour (`flat`), or its own file.
struct Silhouette {
    std::string art;
    bool flat = true;
};

// A spot where a daily-quest item may appear.
struct QuestSpot {
    std::string type;  // a collecting type of the quest type table, e.g. "FindStar"
    std::string layer;
    PlacedArt placed;
};

// A picture or button on a story screen, in canvas units of the 1080 × 1920 reference.
struct ScreenPiece {
    std::string art;
    Vec2 position{0, 0};
    float size = 200;   // width of the picture (buttons: of the button)
    std::string label;  // button caption, empty for a picture
};

struct StartScreen {
    ScreenPiece picture;
    std::string title;
    std::string text;
    ScreenPiece btnPlay;
};

// The story ending: picture1 shows first, the smoke puff covers the change to picture2; the
// short text and btnSkip show first, btnActive reveals the full text, btnNext moves on.
struct EndScreen {
    ScreenPiece picture1;
    ScreenPiece picture2;
    ScreenPiece smoke;
    std::string text;
    std::string textFull;
    ScreenPiece btnSkip;
    ScreenPiece btnActive;
    ScreenPiece btnNext;
    float timePlayText = 3;
};

// The object activated when the win sequence reaches its final framing.
struct WinAnim {
    std::string motion;  // "bounce", "float" or "spin"
    std::vector<PlacedArt> props;
};

// The guided first-level tutorial: indices into `items`.
struct TutorialGuide {
    int firstItem = 0;
    int secondItem = 1;
    std::string handClick;     // art of the hand that points at an item
    std::string handZoom;      // art of the pinching hand
    std::string zoomText;      // the zoom guide's text after the first find
    std::string step2Text;     // shown until the player has zoomed in far enough
    float secondItemZoom = 2;  // the zoom at which the second item is comfortable to tap
};

struct LevelContent {
    int format = kLevelFormatVersion;
    std::string theme;
    Color backgroundColor{1, 0, 1, 1};
    float scaleLimit = 1;
    bool isFixScale = false;
    std::string fixScaleNode;  // the layer the deep-zoom rescale resizes
    Vec2 flag{0, 0};
    std::vector<Layer> layers;              // parents before children
    std::vector<HiddenItem> items;          // scene order
    std::vector<std::string> itemSprites;   // kind n at n − 1
    std::vector<Silhouette> shadowSprites;  // kind n at n − 1
    std::vector<QuestSpot> dailyQuestItemList;
    std::optional<TutorialGuide> tutorial;
    std::optional<StartScreen> startUI;
    std::optional<EndScreen> endUI;
    std::optional<WinAnim> anim;

    int KindCount() const { return int(itemSprites.size()); }
    const Layer* FindLayer(std::string_view name) const;
    // The map from a layer's units to painting units ("" is the painting): scale then offset.
    struct Placement {
        Vec2 offset{0, 0};
        double scale = 1;
    };
    Placement LayerPlacement(std::string_view name) const;
    // Indices into `items` in the order the built painting holds them: depth first through the
    // layers (a layer's nested layers before its own items), the painting's own items last.
    std::vector<size_t> ItemSceneOrder() const;
};

// ---- the special level ----------------------------------------------------------------------

struct PerspectiveCamera {
    Vec3 position{0, 0, -10};
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0, 0, 0, 1};
};

// A depth layer of the camera rig: a layout rectangle at distance `depth` from the rig.
struct DepthLayer {
    std::string name;
    float depth = 0;
    Vec2 position{0, 0};
    Vec2 size{kPaintingSize, kPaintingSize};
    std::optional<Backdrop> backdrop;
    std::vector<PlacedArt> props;
};

struct SpecialItem {
    std::string name;
    std::string layer;  // a depth layer's name
    PlacedArt placed;
};

struct PinchGuide {
    std::string art;
    std::string text;
    Vec2 position{0, -500};  // canvas units
};

struct SpecialLevelContent {
    int format = kLevelFormatVersion;
    std::string theme;
    Color backgroundColor{0, 0, 0, 1};
    PerspectiveCamera camera;
    float minX = -400, maxX = 400, minY = -400, maxY = 400;  // the rig's pan bounds
    float aspect = 9.f / 16.f;
    std::vector<DepthLayer> layers;  // near to far
    std::vector<SpecialItem> items;
    std::vector<std::string> itemSprites;
    std::vector<Silhouette> shadowSprites;
    PinchGuide pinch;

    int KindCount() const { return int(itemSprites.size()); }
};

// ---- reading --------------------------------------------------------------------------------

// Each parser returns nullopt and sets `error` ("<file>: <field>: ...") to the first structural
// problem (a missing field, a wrong type, a bad colour, a number beyond 32-bit range); `all`,
// when given, receives every structural problem of the file. `file` names the source.
std::optional<LevelCollection> ParseLevelCollection(const nlohmann::json& json,
                                                    const std::string& file, std::string& error,
                                                    std::vector<std::string>* all = nullptr);
std::optional<LevelContent> ParseLevelContent(const nlohmann::json& json, const std::string& file,
                                              std::string& error,
                                              std::vector<std::string>* all = nullptr);
std::optional<SpecialLevelContent> ParseSpecialLevelContent(
    const nlohmann::json& json, const std::string& file, std::string& error,
    std::vector<std::string>* all = nullptr);

// Reads and parses a file; malformed JSON gives "<file>: (file): malformed JSON (byte N)", a
// folder or device in its place "<file>: (file): is a folder, not a file" and the like.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path,
                                           const std::string& file, std::string& error);

// "#RRGGBB" or "#RRGGBBAA"; nullopt for anything else.
std::optional<Color> ParseHexColor(std::string_view text);
std::string FormatHexColor(const Color& c);

// ---- art references -------------------------------------------------------------------------

// Where art references point: "emoji/<name>.svg" into the emoji folder, anything else under the
// content root. References that are absolute or step out with ".." are refused.
struct ArtLocator {
    std::filesystem::path contentRoot;
    std::filesystem::path emojiDir;

    // The emoji package's own folder (the art packages' @twemoji/svg) unless <content>/emoji
    // exists.
    static ArtLocator ForContent(const std::filesystem::path& contentRoot);
    std::optional<std::filesystem::path> Resolve(std::string_view ref) const;
};

// ---- validation -----------------------------------------------------------------------------

// Every problem found, one line each, as "<file>: <field>: <what is wrong>". Empty: valid.
struct ValidateOptions {
    bool importArt = true;  // import every referenced SVG (slower), not only check it exists
};

std::vector<std::string> ValidateLevelCollection(const LevelCollection& list,
                                                 const std::string& file, const ArtLocator& art);
std::vector<std::string> ValidateLevelContent(const LevelContent& level, const std::string& file,
                                              const ArtLocator& art, ValidateOptions options = {});
std::vector<std::string> ValidateSpecialLevelContent(const SpecialLevelContent& level,
                                                     const std::string& file, const ArtLocator& art,
                                                     ValidateOptions options = {});

// Reads and validates one file; a file that does not parse gives its one line.
std::vector<std::string> ValidateLevelFile(const std::filesystem::path& contentRoot,
                                           const std::string& file, const ArtLocator& art,
                                           ValidateOptions options = {});
std::vector<std::string> ValidateSpecialLevelFile(const std::filesystem::path& contentRoot,
                                                  const std::string& file, const ArtLocator& art,
                                                  ValidateOptions options = {});

// The whole level half of a content folder: the level list at
// resources/Data/LevelCollectionData.json, and every level and the special level it names,
// found through catalogue.json. `levels` and `specials` count the files that were checked.
struct LevelCheckSummary {
    std::vector<std::string> problems;
    int levels = 0;
    int specials = 0;
    int items = 0;  // hidden items across all levels and the special level
    // Placed pictures of each level (not the special level), in list order, and how many items
    // went through the fairness checks (visible share, finger size, spread).
    std::vector<std::pair<std::string, int>> objects;
    int fairnessChecked = 0;
};
LevelCheckSummary ValidateLevels(const std::filesystem::path& contentRoot,
                                 ValidateOptions options = {});

}  // namespace hc::content
