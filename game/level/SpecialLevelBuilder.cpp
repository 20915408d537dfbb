// Special-level content to scene objects. The worker parses the file, checks it and imports every
// picture (through the shared art cache); the main thread only creates objects.
//
// The objects, all on the special layer except the guide's overlay:
//   <root>         LevelViewSpecial
//     Rig          CameraPivot, CameraDrag, LocalPositionConstraint, PinchDive
//       Camera     the perspective camera, at the content's camera position in the rig
//     <layer>...   a layout rectangle at (x, y, depth) with a canvas group (the rig fades it as
//                  the camera nears), holding its backdrop, props and hidden items
//     PinchGuide   an overlay canvas with the pinch hand and its text
#include "game/level/SpecialLevelBuilder.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/VectorRenderer.h"
#include "engine/ui/UI.h"
#include "game/framework/Node.h"
#include "game/level/ArtCache.h"
#include "game/level/CameraPivot.h"
#include "game/level/CollectableItem.h"
#include "game/level/LevelData.h"
#include "game/level/LevelViewSpecial.h"
#include "game/level/PinchDive.h"

namespace hc::game {

namespace {

using ArtPtr = ArtCache::ArtPtr;

// Carries the parsed level and its pictures from the prepare step to the instantiate step. The
// pictures are keyed by the reference the content uses for them.
struct PreparedSpecial : PreparedContent {
    content::SpecialLevelContent level;
    std::map<std::string, ArtPtr> arts;
};

// Gathers the picture references of backdrops, props, items, both sprite lists and the pinch hand.
// Being a set, it names a picture used in several places once. A new kind of picture in the
// content has to be added here, or Find will return null for it.
std::set<std::string> ArtRefs(const content::SpecialLevelContent& l) {
    std::set<std::string> refs;
    for (const auto& layer : l.layers) {
        if (layer.backdrop) refs.insert(layer.backdrop->art);
        for (const auto& p : layer.props) refs.insert(p.art);
    }
    for (const auto& i : l.items) refs.insert(i.placed.art);
    for (const auto& s : l.itemSprites) refs.insert(s);
    for (const auto& s : l.shadowSprites) refs.insert(s.art);
    refs.insert(l.pinch.art);
    refs.erase("");
    return refs;
}

// Returns an error message, or an empty string when the import succeeded. The context is null when
// called from Build.
std::string ImportArts(const content::SpecialLevelContent& l, const content::ArtLocator& locator,
                       std::map<std::string, ArtPtr>& out, PrepareContext* ctx) {
    return ArtCache::ImportAll(ArtRefs(l), locator, out, ctx);
}

// A reference that was not imported gives null instead of an error, so users of the result have to
// allow for it.
ArtPtr Find(const std::map<std::string, ArtPtr>& arts, const std::string& ref) {
    auto it = arts.find(ref);
    return it == arts.end() ? nullptr : it->second;
}

// The special camera's culling mask holds only this layer, so a scene object created without it
// would not be drawn by that camera.
SceneObject* Make(const std::string& name, SceneObject* parent) {
    SceneObject* o = CreateObject(name, parent);
    o->SetLayer(LevelViewSpecial::kLayer);
    return o;
}

// Shared by props and hidden items. The position is relative to the parent layer with z at 0, so
// the picture sits at its layer's depth, and sorting order decides what covers what within it.
SceneObject* Picture(const std::string& name, SceneObject* parent, const ArtPtr& art,
                     const content::PlacedArt& p) {
    SceneObject* o = Make(name, parent);
    o->transform().SetLocalPosition({p.position.x, p.position.y, 0});
    o->transform().SetLocalEulerAngles({0, 0, p.rotation});
    o->transform().SetLocalScale({p.scale, p.scale, 1});
    auto* r = o->AddComponent<VectorRenderer>();
    r->art = art;
    r->color = p.tint;
    r->sortingOrder = p.sortingOrder;
    return o;
}

// The pinch guide: a cream pill near the bottom with the hand and its text, over the reef.
Node* BuildPinchGuide(const content::PinchGuide& g, const ArtPtr& hand, SceneObject* root) {
    // Uses CreateObject and not Make, because the guide is an overlay and does not belong to the
    // special camera's layer.
    SceneObject* canvasObj = CreateObject("PinchGuide", root);
    canvasObj->AddComponent<RectTransform>();
    canvasObj->AddComponent<ui::CanvasScaler>();
    canvasObj->AddComponent<ui::Canvas>()->sortingOrder = SpecialLevelBuilder::kGuideSortingOrder;
    auto* node = canvasObj->AddComponent<Node>();
    SceneObject* pill = CreateObject("Guide", canvasObj);
    auto* rt = pill->AddComponent<RectTransform>();
    rt->sizeDelta = {760, 150};
    rt->SetAnchoredPosition(g.position);
    auto* panel = pill->AddComponent<ui::RoundedRect>();
    panel->color = Color::FromHex(0xFFF6E5);
    panel->color.a = 0.92f;
    // Half the pill's height of 150, which makes both ends full half circles.
    panel->cornerRadius = 75;
    panel->shadowColor = Color(0, 0, 0, 0.2f);
    panel->shadowOffset = {0, -8};
    panel->shadowSoftness = 20;
    // Neither the panel, the hand nor the text takes raycasts. The rig's drag ignores fingers that
    // started over the interface, so a pill that caught them would block dragging there.
    panel->raycastTarget = false;
    SceneObject* icon = CreateObject("Hand", pill);
    auto* irt = icon->AddComponent<RectTransform>();
    irt->SetAnchors({0, 0.5f}, {0, 0.5f});
    irt->sizeDelta = {110, 110};
    irt->SetAnchoredPosition({95, 0});
    auto* img = icon->AddComponent<ui::Image>();
    img->sprite = hand ? Sprite::FromVector(hand, g.art) : nullptr;
    img->preserveAspect = true;
    img->raycastTarget = false;
    SceneObject* text = CreateObject("Text", pill);
    auto* trt = text->AddComponent<RectTransform>();
    trt->SetAnchors({0, 0}, {1, 1});
    // The anchors stretch the text over the pill and the offsets inset it: 760 by 150 leaves 560
    // by 130, with the wide left inset kept for the hand.
    trt->SetOffsetMin({170, 10});
    trt->SetOffsetMax({-30, -10});
    auto* label = text->AddComponent<ui::Label>();
    label->text = g.text;
    label->font = ui::FontFamily::Comfortaa;
    label->style = ui::FontStyle::Bold;
    label->fontSize = 44;
    label->bestFit = true;
    label->minFontSize = 28;
    label->alignment = ui::TextAnchor::MiddleLeft;
    label->color = Color::FromHex(0x2B2D42);
    label->raycastTarget = false;
    return node;
}

// Builds the whole object tree and connects its components by reference. It expects content that
// has passed Check and pictures already imported, and it reports no errors itself.
LevelViewSpecial* Instantiate(const content::SpecialLevelContent& l,
                              const std::map<std::string, ArtPtr>& arts, SceneObject* root,
                              bool activate) {
    // The tree is put together while inactive and switched on only at the end, so nothing runs
    // with its references half set. When activate is false the root stays inactive for the caller
    // to switch on.
    root->SetActive(false);
    root->SetLayer(LevelViewSpecial::kLayer);
    auto* view = root->AddComponent<LevelViewSpecial>();
    view->backgroundColor = l.backgroundColor;
    view->scaleLimit = 1;
    // Adds one entry for each listed picture, in the content's order, so that an index here means
    // the same as in the content. Check relies on the lengths of these lists when it limits the
    // kind numbers.
    for (const auto& s : l.itemSprites)
        view->itemSprites.push_back(Sprite::FromVector(Find(arts, s), s));
    for (const auto& s : l.shadowSprites)
        view->shadowSprites.push_back(Sprite::FromVector(Find(arts, s.art), s.art));

    // The rig and its camera.
    SceneObject* rigObj = Make("Rig", root);
    SceneObject* camObj = Make("Camera", rigObj);
    // The content's camera position is an offset inside the rig. Dragging and diving move the rig,
    // so its limits are measured from the rig's own origin and not from the camera.
    camObj->transform().SetLocalPosition(l.camera.position);
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = l.camera.fieldOfView;
    cam->nearClipPlane = l.camera.nearClipPlane;
    cam->farClipPlane = l.camera.farClipPlane;
    cam->backgroundColor = l.camera.backgroundColor;
    cam->cullingMask = 1u << LevelViewSpecial::kLayer;
    cam->depth = -1;  // under the level camera, which then draws only the stars over it
    view->levelCam = Ref<Camera>(cam);

    auto* drag = rigObj->AddComponent<input::CameraDrag>();
    drag->camera = std::make_shared<input::CameraView>(cam);
    drag->filter.ignoreStartedOverGui = true;
    auto* constraint = rigObj->AddComponent<input::LocalPositionConstraint>();
    constraint->clampX = constraint->clampY = constraint->clampZ = true;
    constraint->minX = l.minX;
    constraint->maxX = l.maxX;
    constraint->minY = l.minY;
    constraint->maxY = l.maxY;
    constraint->minZ = 0;
    // Takes the last layer as the deepest, so the content must list its layers near to far; they
    // are not sorted here.
    const float farDepth = l.layers.empty() ? 0.f : l.layers.back().depth;
    // A last layer nearer than the margin would give a negative limit. Stopping at 0 keeps maxZ
    // from falling below minZ, which the std::clamp in PinchDive::Step requires.
    constraint->maxZ = std::max(0.f, farDepth - SpecialLevelBuilder::kFarLayerMargin);
    auto* pivot = rigObj->AddComponent<CameraPivot>();
    pivot->_camera = Ref<Camera>(cam);
    pivot->cameraTransform = Ref<SceneObject>(camObj);
    pivot->dragCamera = Ref<input::CameraDrag>(drag);
    pivot->positionConstraint = Ref<input::LocalPositionConstraint>(constraint);
    // The same limits as the constraint's, so a change to one set has to be made to both.
    pivot->minX = l.minX;
    pivot->maxX = l.maxX;
    pivot->minY = l.minY;
    pivot->maxY = l.maxY;
    const double aspect = cam->aspect();
    // The camera's own aspect is preferred; the content's value stands in when the camera gives
    // none above zero.
    pivot->aspect = aspect > 0 ? float(aspect) : l.aspect;
    auto* dive = rigObj->AddComponent<PinchDive>();
    // The dive works on the same drag and constraint objects as the pivot: it reads the depth
    // range from the constraint and writes the drag's plane each frame.
    dive->pivot = Ref<CameraPivot>(pivot);
    dive->drag = Ref<input::CameraDrag>(drag);
    dive->constraint = Ref<input::LocalPositionConstraint>(constraint);

    // The depth layers, near to far.
    std::map<std::string, SceneObject*> layers;
    for (const auto& layer : l.layers) {
        SceneObject* o = Make(layer.name, root);
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = layer.size;
        rt->anchoredPosition3D = {layer.position.x, layer.position.y, layer.depth};
        o->AddComponent<ui::CanvasGroup>();
        // The order matters: PinchDive::OnUpdate walks this list and stops at the first layer far
        // enough ahead of the camera.
        pivot->layers.emplace_back(rt);
        // Lets items find their parent by name. If two layers share a name, the later one receives
        // the items.
        layers[layer.name] = o;
        if (layer.backdrop && !layer.backdrop->art.empty()) {
            ArtPtr art = Find(arts, layer.backdrop->art);
            SceneObject* b = Make("backdrop", o);
            // Without a picture, or with an empty view box, a unit box is used so that the scale
            // below does not divide by zero.
            const vector::Rect vb =
                art && !art->ViewBox().Empty() ? art->ViewBox() : vector::Rect{0, 0, 1, 1};
            // Stretches the picture to the size in the content, each axis on its own: a view box
            // 500 wide shown 2000 wide is scaled by 4.
            b->transform().SetLocalScale({layer.backdrop->size.x / float(vb.Width()),
                                          layer.backdrop->size.y / float(vb.Height()), 1});
            auto* r = b->AddComponent<VectorRenderer>();
            r->art = art;
            r->sortingOrder = layer.backdrop->sortingOrder;
        }
        // Restarts for each layer, so prop names are unique only within their layer.
        int n = 0;
        for (const auto& p : layer.props)
            Picture("prop" + std::to_string(n++), o, Find(arts, p.art), p);
    }
    // Runs after the layers, as an item's parent must already exist.
    for (const auto& item : l.items) {
        auto it = layers.find(item.layer);
        if (it == layers.end()) continue;  // refused by Check before building
        ArtPtr art = Find(arts, item.placed.art);
        SceneObject* o = Picture(item.name, it->second, art, item.placed);
        auto* sel = o->AddComponent<input::Selectable>();
        sel->hitArea = input::HitArea::Art(art, 1);
        // The same order as the picture's, so picking among overlapping items can agree with what
        // is drawn on top.
        sel->sortingOrder = item.placed.sortingOrder;
        // This list is what GetCollectableItems returns, and the win sequence shows its items
        // again.
        view->collectableItems.emplace_back(o->AddComponent<CollectableItem>());
    }
    // The view keeps the guide's node because it deactivates it on the last find.
    view->pinch = Ref<Node>(BuildPinchGuide(l.pinch, Find(arts, l.pinch.art), root));
    if (activate) root->SetActive(true);
    return view;
}

}  // namespace

// Returns the first problem found as a message, or an empty string when there is none. Both ways
// of building call it before importing pictures or creating objects.
std::string SpecialLevelBuilder::Check(const content::SpecialLevelContent& level) {
    // A kind needs both an item sprite and a shadow sprite, so the shorter list sets the limit:
    // with 5 sprites and 4 shadows, names 1 to 4 pass and 5 is refused.
    const size_t kinds = std::min(level.itemSprites.size(), level.shadowSprites.size());
    std::set<std::string> layers;
    for (const auto& l : level.layers) layers.insert(l.name);
    for (size_t i = 0; i < level.items.size(); ++i) {
        const auto& item = level.items[i];
        const std::optional<int> n = ParseDecimal(item.name);
        // The test for values below 1 comes before the cast, since a negative number would turn
        // into a huge unsigned one.
        if (!n || *n < 1 || size_t(*n) > kinds)
            return "items[" + std::to_string(i) + "] is named '" + item.name +
                   "', which is not a kind number from 1 to " + std::to_string(kinds);
        if (!layers.count(item.layer))
            return "items[" + std::to_string(i) + "] is on layer '" + item.layer +
                   "', which is not one of the rig's layers";
    }
    // The win is raised while handling a find, so a level without items could never end.
    if (level.items.empty()) return "there are no hidden items";
    return {};
}

void SpecialLevelBuilder::Register(ContentLoader& loader) {
    loader.RegisterBuilder(kKind, MakeBuilder(loader));
}

// The two steps share nothing but the prepared object: prepare does the work that needs no scene,
// and instantiate only creates objects from the result. A caller can pass its own parse step;
// without one the context's JSON is parsed.
ContentBuilder SpecialLevelBuilder::MakeBuilder(ContentLoader& loader, ParseStep parse) {
    if (!parse)
        parse = [](PrepareContext& ctx, std::string& error) {
            return content::ParseSpecialLevelContent(ctx.json(), ctx.file(), error);
        };
    ContentBuilder b;
    // The loader is held by reference and must outlive the builder, while the parse step is copied
    // in.
    b.prepare = [&loader, parse](PrepareContext& ctx) -> std::shared_ptr<PreparedContent> {
        std::string error;
        auto level = parse(ctx, error);
        if (!level) return ctx.Fail(error.empty() ? ctx.file() + ": not a special level" : error);
        ctx.ReportProgress(0.05f);
        // Checked before the import, so a faulty level fails without loading its pictures.
        if (std::string bad = Check(*level); !bad.empty()) return ctx.Fail(ctx.file() + ": " + bad);
        auto prepared = std::make_shared<PreparedSpecial>();
        const auto locator = content::ArtLocator::ForContent(loader.catalogue().root());
        if (std::string bad = ImportArts(*level, locator, prepared->arts, &ctx); !bad.empty())
            return ctx.Fail(ctx.file() + ": " + bad);
        // Moved only now because the check and the import still read the level.
        prepared->level = std::move(*level);
        return prepared;
    };
    b.instantiate = [](InstantiateContext& ctx) -> SceneObject* {
        auto* p = ctx.Prepared<PreparedSpecial>();
        if (!p) return ctx.Fail("special level content was not prepared");
        SceneObject* root = ctx.CreateRoot(ctx.address());
        // Read before Instantiate switches the root off, so that the root ends in the state
        // CreateRoot gave it.
        const bool wasActive = root->activeSelf();
        Instantiate(p->level, p->arts, root, wasActive);
        return root;
    };
    return b;
}

// Does the same check, import and building in one call for content that is already parsed.
// Failures are logged under the given name and return null.
LevelViewSpecial* SpecialLevelBuilder::Build(const content::SpecialLevelContent& level,
                                             const std::string& name, SceneObject* parent,
                                             const content::ArtLocator& art, bool activate) {
    if (std::string bad = Check(level); !bad.empty()) {
        Log::Error(name + ": " + bad);
        return nullptr;
    }
    std::map<std::string, ArtPtr> arts;
    if (std::string bad = ImportArts(level, art, arts, nullptr); !bad.empty()) {
        Log::Error(name + ": " + bad);
        return nullptr;
    }
    // The root is created only after the check and the import have passed, so a failure leaves no
    // object behind.
    return Instantiate(level, arts, CreateObject(name, parent), activate);
}

}  // namespace hc::game
