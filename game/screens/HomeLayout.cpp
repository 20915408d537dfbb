/*
 * Turns the map content files into the home screen's tree of objects. BuildHome loads the maps,
 * has BuildHomeScreen make the backdrop, maps, header, buttons and bottom menu, then registers the
 * screen and connects it to wins. Each map is stacked from back to front: the picture, the tiles
 * that cover it, then the reveal bursts. Tiles and bursts are both made in the order of the
 * content's tiles, so one index means the same spot in either list.
 */
#include "game/screens/HomeLayout.h"

#include <map>

#include "engine/assets/ContentLoader.h"
#include "engine/core/Log.h"
#include "game/level/LevelManager.h"
#include "game/screens/BtnToggleMenuBottom.h"
#include "game/screens/Home.h"
#include "game/screens/HomeBackground.h"
#include "game/screens/LevelCollection.h"
#include "game/screens/MenuBottom.h"
#include "game/screens/SceneKit.h"
#include "game/screens/UiManager.h"

namespace hc::game {

using namespace kit;

namespace {

constexpr const char* kHomeMapsFile = "maps/Home.json";
// The map's tiles are laid out on the 1080 × 1920 reference; the map is drawn a little smaller so
// the header and the play button keep clear of them.
constexpr float kMapScale = 0.8f;
// Raises the map area above the centre. At a scale of 0.8 its 1920 units take up 1536, so it runs
// from 708 below the centre to 828 above it.
constexpr float kMapLift = 60;
constexpr float kEmojiUnits = 36;  // an emoji's view box
inline const Color kLawn = Color::FromHex(0x7CFC00);

std::filesystem::path ContentRoot() {
    return Engine::Current().Service<ContentLoader>().catalogue().root();
}

// An empty reference is a valid way to say there is no picture and gives null silently. Art that
// can't be found is logged and gives null too, so the caller still builds its object, only without
// a sprite.
std::shared_ptr<Sprite> ArtSprite(const std::string& ref) {
    if (ref.empty()) return nullptr;
    const auto locator = content::ArtLocator::ForContent(ContentRoot());
    std::optional<std::filesystem::path> path = locator.Resolve(ref);
    if (!path || !std::filesystem::exists(*path)) {
        Log::Error("Home: no art at \"" + ref + "\"");
        return nullptr;
    }
    return Sprite::FromFile(*path);
}

// The box is square and the art keeps its proportions inside it, so a picture that isn't square
// fills only one direction. It takes no taps, leaving them to whatever lies under it.
ui::Image* Picture(SceneObject* parent, const std::string& name, Vec2 position, float size,
                   std::shared_ptr<Sprite> sprite) {
    SceneObject* o = Rect(parent, name, at::kCenter, position, {size, size});
    auto* img = o->AddComponent<ui::Image>();
    img->sprite = std::move(sprite);
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

// The tile and map fields refer to components, not scene objects, so a plain object needs one
// before it can be stored there.
template <class T>
T* WithNode(SceneObject* o) {
    return o->AddComponent<T>();
}

// Children are added from back to front: the highlight, the uncovered ground, the cover, then the
// level's image. All the panels and pictures let taps through.
MapItemUi* MakeTile(SceneObject* parent, const content::MapTile& t,
                    const std::shared_ptr<Sprite>& cover) {
    SceneObject* o = Rect(parent, "Tile " + t.level, at::kCenter, t.position, t.size);
    auto* tile = o->AddComponent<MapItemUi>();
    // The corners follow the shorter side: a tile of 200 by 160 gets a radius of 27.2.
    const float radius = std::min(t.size.x, t.size.y) * 0.17f;

    // The current level's highlight: a lawn-green ring round the tile and a pin above it.
    SceneObject* outline = Rect(o, "OutlineGreen", at::kCenter, {0, -4}, t.size + Vec2(48, 56));
    // The ring is what the white inner panel leaves visible: (48 - 12) / 2 = 18 units at the sides
    // and (56 - 20) / 2 = 18 above and below. Each radius grows by half the added width, 24 and 6,
    // which keeps the curves parallel. Change the sizes and radii together.
    Panel(outline, kLawn, radius + 24)->raycastTarget = false;
    SceneObject* inner = Rect(outline, "Inner", at::kCenter, {0, 0}, t.size + Vec2(12, 20));
    Panel(inner, palette::kWhite, radius + 6, false)->raycastTarget = false;
    Icon(outline, "1f4cd", at::kTop, {0, t.size.y * 0.42f}, t.size.y * 0.42f);
    tile->outlineGreen = WithNode<Node>(outline);

    SceneObject* unlocked = Rect(o, "UnlockedBg", at::kCenter, {0, 0}, t.size);
    Panel(unlocked, t.unlockedColor, radius)->raycastTarget = false;
    tile->unlockedBg = WithNode<Node>(unlocked);

    // The cover: the locked colour with its picture and the caption drawn on it, so they fade
    // away together.
    // The cover's darker base shows as a rim under its face; both fade.
    SceneObject* locked = Rect(o, "LockedBg", at::kCenter, {0, 0}, t.size);
    const Color base{t.lockedColor.r * 0.72f, t.lockedColor.g * 0.72f, t.lockedColor.b * 0.76f, 1};
    Panel(locked, base, radius, false)->raycastTarget = false;
    tile->lockedBg = WithNode<Node>(locked);
    // Hung from the top and 12 units shorter than the base, so a strip of 12 units of the darker
    // colour stays visible at the bottom.
    SceneObject* face = Rect(locked, "Face", at::kTop, {0, 0}, t.size - Vec2(0, 12));
    Panel(face, t.lockedColor, radius, false)->raycastTarget = false;
    WithNode<Node>(face);
    SceneObject* shine =
        Rect(locked, "Shine", at::kTop, {0, -10}, {t.size.x - 28, t.size.y * 0.4f});
    Panel(shine, Color(1, 1, 1, 0.22f), radius * 0.8f, false)->raycastTarget = false;
    WithNode<Node>(shine);
    ui::Image* lock = Picture(locked, "Cover", {0, t.size.y * 0.1f}, t.size.y * 0.46f, cover);
    WithNode<Node>(&lock->sceneObject());
    SceneObject* pill =
        Rect(locked, "Caption", at::kBottom, {0, 14}, {t.size.x * 0.82f, t.size.y * 0.27f});
    // The radius is half the pill's height, which makes its ends full half circles: on a tile 200
    // high the pill is 54 high with a radius of 27.
    Panel(pill, palette::kInk.WithAlpha(0.82f), t.size.y * 0.135f, false)->raycastTarget = false;
    WithNode<Node>(pill);
    tile->levelText = TextField(Stretch(pill, "LevelText"), "Lv.{0}", type::kCaption + 6,
                                ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter, palette::kWhite);
    tile->captionColor = palette::kWhite;

    SceneObject* image = Rect(o, "ItemImage", at::kCenter, {0, 0}, t.size * 0.6f);
    auto* img = image->AddComponent<ui::Image>();
    img->sprite = cover;
    img->preserveAspect = true;
    img->raycastTarget = false;
    tile->itemImage = WithNode<Node>(image);
    // A new tile shows only its cover; the image, the uncovered ground and the highlight start
    // switched off.
    image->SetActive(false);
    unlocked->SetActive(false);
    outline->SetActive(false);
    return tile;
}

// A sparkle burst with the level's piece of the picture, popped over its spot when the level
// has just been completed.
Node* MakeRevealPiece(SceneObject* parent, const content::MapTile& t,
                      const std::shared_ptr<Sprite>& art) {
    // A reveal scale of 5 gives a size of 180, a box of 270 and a halo radius of 135, half the
    // box, so the halo is a circle.
    const float size = kEmojiUnits * t.reveal.scale;
    SceneObject* o = Rect(parent, "Reveal " + t.level, at::kCenter, t.reveal.position,
                          {size * 1.5f, size * 1.5f});
    SceneObject* halo = Rect(o, "Halo", at::kCenter, {0, 0}, {size * 1.5f, size * 1.5f});
    Panel(halo, palette::kSunshine.WithAlpha(0.55f), size * 0.75f, false)->raycastTarget = false;
    Picture(o, "Piece", {0, 0}, size * 1.15f, art);
    Icon(o, "2728", at::kCenter, {-size * 0.6f, size * 0.55f}, size * 0.45f);
    Icon(o, "2728", at::kCenter, {size * 0.62f, -size * 0.45f}, size * 0.38f);
    auto* node = o->AddComponent<Node>();
    // Shrunk to nothing, so the burst can't be seen until something scales it up, though its
    // object stays active.
    o->transform().SetLocalScale({0, 0, 1});
    return node;
}

// Builds one map, left inactive. A level name missing from the list is logged and skipped, so
// levelDatas can be shorter than the content's list, while tiles and bursts are still made for
// each tile.
Map* MakeMap(SceneObject* parent, int number, const content::MapContent& content,
             const std::vector<LevelDataPtr>& levels) {
    SceneObject* o = Stretch(parent, "Map " + std::to_string(number));
    auto* map = o->AddComponent<Map>();
    map->title = content.name;
    for (const std::string& name : content.levels) {
        LevelDataPtr found;
        // The search runs to the end, so if two levels share a name the later one is taken.
        for (const LevelDataPtr& d : levels)
            if (d && d->name == name) found = d;
        if (!found) {
            Log::Error("Home: map \"" + content.name + "\" names level \"" + name +
                       "\", which is not in the level list");
            continue;
        }
        map->levelDatas.push_back(found);
    }
    // The picture the tiles cover: the path between the spots, and each level's piece.
    SceneObject* picture = Stretch(o, "Picture");
    map->backgroundAnim = WithNode<Node>(picture);
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for a map
    // without tiles.
    for (size_t i = 0; i + 1 < content.tiles.size(); ++i) {
        const Vec2 a = content.tiles[i].position, b = content.tiles[i + 1].position;
        for (int k = 1; k <= 5; ++k) {
            // Dividing by 6 places five dots strictly between the spots: from x = 0 to x = 600
            // they land at 100, 200, 300, 400 and 500.
            const Vec2 p = a + (b - a) * (float(k) / 6.f);
            SceneObject* dot = Rect(picture, "Step", at::kCenter, p, {30, 30});
            Panel(dot, palette::kCream.WithAlpha(0.9f), 15, true)->raycastTarget = false;
        }
    }
    // One entry per tile, null when there is no art, so the indices stay in step with the tiles.
    // The same sprite serves the picture here and the burst below.
    std::vector<std::shared_ptr<Sprite>> reveals;
    for (const content::MapTile& t : content.tiles) {
        reveals.push_back(ArtSprite(t.reveal.art));
        const float size = kEmojiUnits * t.reveal.scale;
        SceneObject* spot = Rect(picture, "Spot " + t.level, at::kCenter, t.position, t.size);
        Panel(spot, palette::kWhite.WithAlpha(0.55f), std::min(t.size.x, t.size.y) * 0.5f, false)
            ->raycastTarget = false;
        // The piece is placed by its reveal position, not the tile's, and is a sibling of the
        // spot, so it isn't bound to the spot's box.
        Picture(picture, "Piece " + t.level, t.reveal.position, size, reveals.back());
    }
    SceneObject* tiles = Stretch(o, "Tiles");
    // Tiles that name the same cover share one sprite instead of each loading the file.
    std::map<std::string, std::shared_ptr<Sprite>> covers;
    for (const content::MapTile& t : content.tiles) {
        auto& cover = covers[t.cover];
        if (!cover) cover = ArtSprite(t.cover);
        map->mapItems.emplace_back(MakeTile(tiles, t, cover));
    }
    // Made after the tiles, so that the bursts are drawn over them.
    SceneObject* bones = Stretch(o, "Reveals");
    for (size_t i = 0; i < content.tiles.size(); ++i)
        map->animBones.emplace_back(MakeRevealPiece(bones, content.tiles[i], reveals[i]));
    map->backgroundSprite = ArtSprite(content.background);
    o->SetActive(false);
    return map;
}

void BuildMenuBottom(SceneObject* root) {
    // Across the whole bottom edge, whatever the screen's width.
    SceneObject* o = Rect(root, "MenuBottom", at::kBottom, {0, 0}, {0, 200});
    auto* rt = o->GetComponent<RectTransform>();
    // With the anchors at both sides, the width of 0 given above is what is added to the parent's
    // width, so the bar is exactly as wide as its parent.
    rt->SetAnchors({0, 0}, {1, 0});
    o->AddComponent<MenuBottom>();
    SceneObject* panel = Stretch(o, "Panel");
    // The panel reaches 40 units below the bar, which takes most of its lower rounded corners off
    // the screen.
    panel->GetComponent<RectTransform>()->SetOffsetMin({0, -40});
    Panel(panel, palette::kCream, 56);
    // The check for a collection comes before home is hidden, so a missing one leaves the player
    // where they are. The back button is put away after Open, once the collection is up.
    MakeButton(o, "BtnLevels", at::kCenter, {-250, -10}, {400, 130},
               Look(palette::kTeal, "Levels", "1f5c2", palette::kWhite, type::kBody), []() {
                   UiManager* ui = UiManager::instance.get();
                   if (!ui || !ui->levelCollection) return;
                   if (ui->home) ui->home->Deactivate();
                   LevelCollection::Open(false);
                   if (ui->levelCollection->buttonBack)
                       ui->levelCollection->buttonBack->Deactivate();
               });
    MakeButton(o, "BtnSettings", at::kCenter, {250, -10}, {400, 130},
               Look(palette::kTeal, "Settings", "2699", palette::kWhite, type::kBody), []() {
                   if (UiManager* ui = UiManager::instance.get()) ui->ShowPopupSettings();
               });
    // The tab stays on screen above the menu's top edge even when the menu is down.
    ButtonLook tabLook = Look(palette::kSunshine, "", "");
    // Made without a handler because the toggle it must call is added to the button's own object;
    // the listener follows once that exists.
    Button* tab = MakeButton(o, "BtnToggleMenuBottom", at::kTopRight, {-40, 330},
                             {kMinTouch, kMinTouch}, tabLook, nullptr);
    SceneObject* t = &tab->sceneObject();
    auto* toggle = t->AddComponent<BtnToggleMenuBottom>();
    ui::Image* up = Icon(t, "1f53c", at::kCenter, {0, 0}, 76);
    ui::Image* down = Icon(t, "1f53d", at::kCenter, {0, 0}, 76);
    toggle->iconUp = &up->sceneObject();
    toggle->iconDown = &down->sceneObject();
    // The tab starts with the down icon showing.
    up->sceneObject().SetActive(false);
    Ref<BtnToggleMenuBottom> self(toggle);
    tab->pointerClick.AddListener([self]() {
        if (self) self->HandleClick();
    });
}

}  // namespace

// Reads the list of maps, then each map it names. If the list can't be read the result is empty,
// which Home::SetUp copes with. A map that fails is logged and left out, and those after it move
// up: if the second of three fails, the third is shown as map 2.
std::vector<content::MapContent> LoadHomeMaps() {
    std::vector<content::MapContent> out;
    const std::filesystem::path root = ContentRoot();
    std::string error;
    auto json = content::ReadJsonFile(root / kHomeMapsFile, kHomeMapsFile, error);
    // Both steps write to the same error text, so the log below names whichever one failed.
    auto home = json ? content::ParseHomeMaps(*json, kHomeMapsFile, error) : std::nullopt;
    if (!home) {
        Log::Error("Home: " + error);
        return out;
    }
    auto& catalogue = Engine::Current().Service<ContentLoader>().catalogue();
    for (const std::string& address : home->maps) {
        auto where = catalogue.Resolve(address, error);
        if (!where) {
            Log::Error("Home: map \"" + address + "\": " + error);
            continue;
        }
        auto mj = content::ReadJsonFile(where->fullPath, where->file, error);
        auto map = mj ? content::ParseMapContent(*mj, where->file, error) : std::nullopt;
        if (!map) {
            Log::Error("Home: " + error);
            continue;
        }
        out.push_back(std::move(*map));
    }
    return out;
}

Home* BuildHomeScreen(SceneObject* canvas, const std::vector<content::MapContent>& maps) {
    SceneObject* root = Stretch(canvas, "Home");
    // Switched off before any component is added, so Home and the backdrop aren't enabled while
    // their fields are still empty.
    root->SetActive(false);
    // Also takes the taps meant for the painting under the screen.
    Panel(root, palette::kInk, 0, false);
    auto* home = root->AddComponent<Home>();
    Ref<Home> self(home);

    // Only a starting size: HomeBackground::Fit sets it again when enabled and on each late
    // update. On a parent of 1080 by 1920 the drift needs a height of about 1965, so the minimum
    // of 1980 wins and the width becomes 3341.25.
    SceneObject* backdrop = Rect(root, "Backdrop", at::kCenter, {0, 0}, {3240, 1920});
    auto* image = backdrop->AddComponent<ui::Image>();
    image->raycastTarget = false;
    home->background = image;
    auto* pan = backdrop->AddComponent<HomeBackground>();
    pan->bg = backdrop->GetComponent<RectTransform>();

    SceneObject* area = Rect(root, "Maps", at::kCenter, {0, kMapLift}, {1080, 1920});
    area->transform().SetLocalScale({kMapScale, kMapScale, 1});
    auto list = LevelManager::GetLevelCollectionData();
    // Without a level list the maps are still built, but each level they name is logged as not
    // found.
    const std::vector<LevelDataPtr> levels = list ? list->levelDatas : std::vector<LevelDataPtr>{};
    // Added in the order of the content, so a map's number is its index in home->maps plus one,
    // the same sum FillTexts uses for the header.
    for (size_t i = 0; i < maps.size(); ++i)
        home->maps.emplace_back(MakeMap(area, int(i) + 1, maps[i], levels));

    // The header: the map's number and name, and the level to play.
    SceneObject* header = Rect(root, "Header", at::kTop, {0, -40}, {980, 230});
    Panel(header, palette::kCream, 56);
    Icon(header, "1f5fa", at::kLeft, {30, 0}, 150);
    home->mapText =
        TextField(Rect(header, "MapText", at::kTopLeft, {200, -30}, {440, 90}), "Map {0}",
                  type::kTitle, ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft, palette::kTeal);
    home->mapName =
        Label(Rect(header, "MapName", at::kBottomLeft, {200, 36}, {440, 70}), "", type::kBody,
              ui::FontStyle::Regular, ui::TextAnchor::MiddleLeft, palette::kInk.WithAlpha(0.75f));
    SceneObject* level = Rect(header, "Level", at::kRight, {-30, 0}, {300, 150});
    Panel(level, palette::kCoral, 75, false);
    home->levelText = TextField(Stretch(level, "LevelText"), "Level {0}", type::kCounter + 4,
                                ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter, palette::kWhite);

    home->buttonPlay =
        MakeButton(root, "ButtonPlay", at::kBottom, {0, 230}, {600, 180},
                   Look(palette::kCoral, "Play", "1f50d", palette::kWhite, 72), [self]() {
                       if (self) self->OnPlayButtonClicked();
                   });
    // Both buttons start hidden; Home decides when one is offered.
    home->buttonPlay->Deactivate();
    // It takes the same place as the play button, which is why Home hides both before offering
    // either.
    home->buttonNextMap =
        MakeButton(root, "ButtonNextMap", at::kBottom, {0, 230}, {640, 180},
                   Look(palette::kLeaf, "Next map", "1f5fa", palette::kWhite, 64), [self]() {
                       if (self) self->OnNextMapButtonClicked();
                   });
    // A child of the next-map button, so the badge comes and goes with it and needs no handling of
    // its own.
    SceneObject* done =
        Rect(&home->buttonNextMap->sceneObject(), "MapComplete", at::kTop, {0, 70}, {560, 96});
    Panel(done, palette::kSunshine, 48);
    Label(Rect(done, "Caption", at::kRight, {-30, 0}, {440, 90}), "Map complete!", type::kCounter,
          ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter, palette::kInk);
    Icon(done, "1f389", at::kLeft, {24, 0}, 72);
    home->buttonNextMap->Deactivate();

    BuildMenuBottom(root);
    return home;
}

// The screen becomes the registry's first child, which draws it behind the others there.
Home* BuildHome(UiManager& registry) {
    Home* home = BuildHomeScreen(&registry.sceneObject(), LoadHomeMaps());
    home->sceneObject().SetAsFirstSibling();
    registry.home = home;
    // Connected here and not when the screen is shown, because a win usually comes while it is
    // hidden and must still be queued.
    home->Subscribe();
    return home;
}

}  // namespace hc::game
