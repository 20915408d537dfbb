// Level content to scene objects. The worker parses the file, checks item names against the
// picture lists and imports every picture (a process-wide cache makes a second load cheap);
// the main thread only creates objects.
#include "game/level/LevelContentBuilder.h"

#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/ClipRect.h"
#include "engine/render/TileCache.h"
#include "engine/render/VectorRenderer.h"
#include "game/level/ArtCache.h"
#include "game/level/CollectableItem.h"
#include "game/level/GuideHand.h"
#include "game/level/LevelBackground.h"
#include "game/level/LevelData.h"
#include "game/level/LevelView.h"
#include "game/level/PinchZoom.h"
#include "game/level/SearchedTrail.h"
#include "game/level/Tutorial1.h"
#include "game/quests/DailyQuestItemList.h"

namespace hc::game {

namespace {

using ArtPtr = std::shared_ptr<const vector::VectorArt>;

struct PreparedLevel : PreparedContent {
    content::LevelContent level;
    std::map<std::string, ArtPtr> arts;  // by reference as the content names it
};

// Every art reference of a level, once each.
std::set<std::string> ArtRefs(const content::LevelContent& l) {
    std::set<std::string> refs;
    for (const auto& layer : l.layers) {
        if (layer.backdrop) refs.insert(layer.backdrop->art);
        for (const auto& p : layer.props) refs.insert(p.art);
    }
    for (const auto& i : l.items) refs.insert(i.placed.art);
    for (const auto& s : l.itemSprites) refs.insert(s);
    for (const auto& s : l.shadowSprites) refs.insert(s.art);
    for (const auto& q : l.dailyQuestItemList) refs.insert(q.placed.art);
    if (l.anim)
        for (const auto& p : l.anim->props) refs.insert(p.art);
    if (l.tutorial) {
        refs.insert(l.tutorial->handClick);
        refs.insert(l.tutorial->handZoom);
    }
    refs.erase("");
    return refs;
}

// Imports the arts; the first one that cannot be found or read is the problem.
std::string ImportArts(const content::LevelContent& l, const content::ArtLocator& locator,
                       std::map<std::string, ArtPtr>& out, PrepareContext* ctx) {
    return ArtCache::ImportAll(ArtRefs(l), locator, out, ctx);
}

void Place(SceneObject* o, const content::PlacedArt& p) {
    o->transform().SetLocalPosition({p.position.x, p.position.y, 0});
    o->transform().SetLocalEulerAngles({0, 0, p.rotation});
    o->transform().SetLocalScale({p.scale, p.scale, 1});
}

VectorRenderer* Draw(SceneObject* o, const ArtPtr& art, const content::PlacedArt& p) {
    auto* r = o->AddComponent<VectorRenderer>();
    r->art = art;
    r->color = p.tint;
    r->sortingOrder = p.sortingOrder;
    return r;
}

ArtPtr Find(const std::map<std::string, ArtPtr>& arts, const std::string& ref) {
    auto it = arts.find(ref);
    return it == arts.end() ? nullptr : it->second;
}

// The guide's hands: drawn over every item, about an eighth of the screen's height.
constexpr int kGuideSortingOrder = 900000;
constexpr float kGuideHandSize = 130;

// A guide's hand on the painting, standing on `item` at a constant size on screen, turned to
// point down at it from above (clear of the HUD's strip at the bottom).
Node* PaintingHand(SceneObject* root, const std::string& name, const ArtPtr& art,
                   SceneObject* item) {
    SceneObject* o = CreateObject(name, root);
    auto* hand = o->AddComponent<GuideHand>();
    hand->zoomed = Ref<SceneObject>(root);
    hand->target = Ref<SceneObject>(item);
    SceneObject* picture = CreateObject("picture", o);
    // A soft white disc behind the hand, so it reads over any painting.
    static const ArtPtr disc = std::make_shared<vector::VectorArt>(vector::VectorArt::FromString(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 36">)"
        R"(<circle cx="18" cy="18" r="17" fill="#FFFFFF" fill-opacity="0.8"/></svg>)",
        "guide disc"));
    SceneObject* back = CreateObject("disc", picture);
    auto* d = back->AddComponent<VectorRenderer>();
    d->art = disc;
    d->sortingOrder = kGuideSortingOrder - 1;
    back->transform().SetLocalScale(Vec3(1.1f, 1.1f, 1));
    auto* r = picture->AddComponent<VectorRenderer>();
    r->art = art;
    r->sortingOrder = kGuideSortingOrder;
    const float w = art && !art->ViewBox().Empty() ? float(art->ViewBox().Width()) : 1.f;
    picture->transform().SetLocalScale(Vec3(kGuideHandSize / w, kGuideHandSize / w, 1));
    picture->transform().SetLocalEulerAngles({0, 0, 180});
    hand->offset = {0, kGuideHandSize * 0.55f};
    hand->bobDistance = kGuideHandSize * 0.15f;
    hand->holdWhile = [] {
        return LevelContentBuilder::popupOver && LevelContentBuilder::popupOver();
    };
    return hand;
}

LevelView* Instantiate(const content::LevelContent& l, const std::map<std::string, ArtPtr>& arts,
                       SceneObject* root) {
    // The view's components are added while the root is inactive, so its hooks see a complete
    // level when it becomes active.
    const bool wasActive = root->activeSelf();
    root->SetActive(false);
    auto* view = root->AddComponent<LevelView>();
    auto* pinch = root->AddComponent<PinchZoom>();
    pinch->SetEnabled(false);  // the driver switches it on once the painting is fitted
    auto* quests = root->AddComponent<DailyQuestItemList>();
    view->backgroundColor = l.backgroundColor;
    view->scaleLimit = l.scaleLimit;
    view->isFixScale = l.isFixScale;
    view->pinchZoom = Ref<PinchZoom>(pinch);
    view->dailyQuestItemList = Ref<DailyQuestItemList>(quests);
    for (const auto& s : l.itemSprites)
        view->itemSprites.push_back(Sprite::FromVector(Find(arts, s), s));
    for (const auto& s : l.shadowSprites)
        view->shadowSprites.push_back(Sprite::FromVector(Find(arts, s.art), s.art));

    SceneObject* fixNode = CreateObject("fixScaleNode", root);
    SceneObject* painting = CreateObject("painting", fixNode);
    // The painting holds still below its view, which pans and zooms: cameras keep it as tiles.
    painting->AddComponent<CachedLayers>();
    // The painting's frame: layers without a rectangle of their own stop at its edges.
    painting->AddComponent<ClipRect>()->Set(
        {-content::kPaintingSize / 2.0, -content::kPaintingSize / 2.0},
        {content::kPaintingSize / 2.0, content::kPaintingSize / 2.0});
    view->collectItemsParent = Ref<SceneObject>(painting);

    std::map<std::string, SceneObject*> layers;
    for (const auto& layer : l.layers) {
        SceneObject* parent = painting;
        if (!layer.parent.empty())
            if (auto it = layers.find(layer.parent); it != layers.end()) parent = it->second;
        SceneObject* o = CreateObject(layer.name, parent);
        o->transform().SetLocalPosition({layer.position.x, layer.position.y, 0});
        o->transform().SetLocalScale({layer.scale, layer.scale, 1});
        layers[layer.name] = o;
        if (layer.backdrop) {
            // The backdrop's rectangle is the layer's frame: nothing of the layer draws past it.
            const glm::dvec2 half(layer.backdrop->size.x / 2.0, layer.backdrop->size.y / 2.0);
            o->AddComponent<ClipRect>()->Set(-half, half);
        }
        if (layer.backdrop && !layer.backdrop->art.empty()) {
            ArtPtr art = Find(arts, layer.backdrop->art);
            SceneObject* b = CreateObject("backdrop", o);
            const vector::Rect vb =
                art && !art->ViewBox().Empty() ? art->ViewBox() : vector::Rect{0, 0, 1, 1};
            b->transform().SetLocalScale({layer.backdrop->size.x / float(vb.Width()),
                                          layer.backdrop->size.y / float(vb.Height()), 1});
            auto* r = b->AddComponent<VectorRenderer>();
            r->art = art;
            r->sortingOrder = layer.backdrop->sortingOrder;
            if (layer.backdrop->background) {
                auto* bg = b->AddComponent<LevelBackground>();
                // Measured in painting units against the zoom itself.
                bg->width = layer.backdrop->size.x * float(l.LayerPlacement(layer.name).scale);
                bg->parent = Ref<SceneObject>(root);
                bg->image = Ref<VectorRenderer>(r);
            }
        }
        int n = 0;
        for (const auto& p : layer.props) {
            SceneObject* prop = CreateObject("prop" + std::to_string(n++), o);
            Place(prop, p);
            Draw(prop, Find(arts, p.art), p);
        }
    }
    auto layerOf = [&](const std::string& name) -> SceneObject* {
        if (name.empty()) return painting;
        auto it = layers.find(name);
        return it == layers.end() ? painting : it->second;
    };
    std::vector<CollectableItem*> made;
    for (const auto& item : l.items) {
        SceneObject* o = CreateObject(item.name, layerOf(item.layer));
        Place(o, item.placed);
        ArtPtr art = Find(arts, item.placed.art);
        Draw(o, art, item.placed);
        auto* sel = o->AddComponent<input::Selectable>();
        sel->hitArea = input::HitArea::Art(art, 1);
        sel->sortingOrder = item.placed.sortingOrder;
        made.push_back(o->AddComponent<CollectableItem>());
    }
    for (const auto& spot : l.dailyQuestItemList) {
        SceneObject* o = CreateObject("quest." + spot.type, layerOf(spot.layer));
        Place(o, spot.placed);
        ArtPtr art = Find(arts, spot.placed.art);
        Draw(o, art, spot.placed);
        o->AddComponent<input::Selectable>()->hitArea = input::HitArea::Art(art, 1);
        o->SetActive(false);
        const auto type = ParseDailyQuestType(spot.type);
        if (!type) {
            Log::Error("The quest spot '" + spot.type + "' is of no quest type; it never shows");
            continue;
        }
        auto* c = o->AddComponent<DailyQuestItemCollection>();
        c->type = *type;
        quests->list.emplace_back(c);
    }
    // Where the player has searched closely: over every painting layer, inside its frame.
    auto* trail = CreateObject("searchedHere", painting)->AddComponent<SearchedTrail>();
    trail->size = content::kPaintingSize;
    trail->sortingOrder = SearchedTrail::kSortingOrder;
    trail->zoom = [view = Ref<LevelView>(view),
                   trailObject = Ref<SceneObject>(&trail->sceneObject()),
                   pinch = Ref<PinchZoom>(pinch)]() -> float {
        // The view's scale against the fitted one, times what the painting carries below the
        // view (the deep-zoom rescale moves scale from the view to a node inside it).
        if (!view || !trailObject || !pinch || !(pinch->minScale > 0)) return 0.f;
        const float inView = trailObject->transform().lossyScale().x /
                             std::max(view->transform().lossyScale().x, 1e-30f);
        return view->transform().localScale().x / pinch->minScale * inView;
    };
    if (!l.fixScaleNode.empty())
        if (auto it = layers.find(l.fixScaleNode); it != layers.end()) fixNode = it->second;
    view->fixScaleNode = Ref<SceneObject>(fixNode);
    // The flag rides with the rescaled node, so the rescale keeps the picture in place.
    SceneObject* flag = CreateObject("flag", fixNode);
    flag->transform().SetLocalPosition({l.flag.x, l.flag.y, 0});
    view->flag = Ref<SceneObject>(flag);
    if (l.anim) {
        SceneObject* a = CreateObject("anim", painting);
        int n = 0;
        for (const auto& p : l.anim->props) {
            SceneObject* prop = CreateObject("anim" + std::to_string(n++), a);
            Place(prop, p);
            Draw(prop, Find(arts, p.art), p);
        }
        a->SetActive(false);
        view->anim = Ref<SceneObject>(a);
    }
    if (l.tutorial) {
        const content::TutorialGuide& g = *l.tutorial;
        auto itemAt = [&](int i) -> CollectableItem* {
            return i >= 0 && size_t(i) < made.size() ? made[size_t(i)] : nullptr;
        };
        SceneObject* t = CreateObject("tutorial", root);
        auto* guide = t->AddComponent<Tutorial1>();
        guide->levelView = Ref<LevelView>(view);
        guide->pinchScale = Ref<PinchZoom>(pinch);
        guide->firstItem = Ref<CollectableItem>(itemAt(g.firstItem));
        guide->secondItem = Ref<CollectableItem>(itemAt(g.secondItem));
        const ArtPtr hand = Find(arts, g.handClick);
        if (CollectableItem* first = itemAt(g.firstItem))
            guide->handClickTut = PaintingHand(root, "handClickTut", hand, &first->sceneObject());
        if (CollectableItem* second = itemAt(g.secondItem)) {
            Node* h2 = PaintingHand(root, "hand2", hand, &second->sceneObject());
            h2->sceneObject().SetActive(false);
            guide->hand2 = h2;
        }
        if (LevelContentBuilder::buildTutorialUI) LevelContentBuilder::buildTutorialUI(*guide, g);
    }
    // A story level's start panel shows first; the driver hides it when Play is pressed.
    if (l.startUI) {
        SceneObject* s = CreateObject("startUI", root);
        if (LevelContentBuilder::buildStartUI) LevelContentBuilder::buildStartUI(*s, *l.startUI);
        view->startUI = Ref<SceneObject>(s);
    }
    if (l.endUI) {
        SceneObject* e = CreateObject("endUI", root);
        e->SetActive(false);
        if (LevelContentBuilder::buildEndUI) LevelContentBuilder::buildEndUI(*e, *l.endUI);
        view->endUI = Ref<SceneObject>(e);
    }
    root->SetActive(wasActive);
    return view;
}

}  // namespace

std::string LevelContentBuilder::CheckLevel(const content::LevelContent& level,
                                            const std::string& file,
                                            const content::ArtLocator& art) {
    const std::vector<std::string> problems =
        content::ValidateLevelContent(level, file, art, content::ValidateOptions{false});
    if (problems.empty()) return {};
    if (problems.size() == 1) return problems.front();
    return problems.front() + " (and " + std::to_string(problems.size() - 1) + " more)";
}

void LevelContentBuilder::Register(ContentLoader& loader) {
    loader.RegisterBuilder(kKind, MakeBuilder(loader));
}

ContentBuilder LevelContentBuilder::MakeBuilder(ContentLoader& loader, ParseStep parse) {
    if (!parse)
        parse = [](PrepareContext& ctx, std::string& error) {
            return content::ParseLevelContent(ctx.json(), ctx.file(), error);
        };
    ContentBuilder b;
    b.prepare = [&loader, parse](PrepareContext& ctx) -> std::shared_ptr<PreparedContent> {
        // The loader names the file itself, so lines that start with it lose that start.
        auto fail = [&ctx](std::string why) {
            const std::string named = ctx.file() + ": ";
            if (why.rfind(named, 0) == 0) why.erase(0, named.size());
            return ctx.Fail(std::move(why));
        };
        std::string error;
        auto level = parse(ctx, error);
        if (!level) return fail(error.empty() ? "not a level" : error);
        ctx.ReportProgress(0.05f);
        const auto locator = content::ArtLocator::ForContent(loader.catalogue().root());
        if (std::string bad = CheckLevel(*level, ctx.file(), locator); !bad.empty())
            return fail(bad);
        auto prepared = std::make_shared<PreparedLevel>();
        if (std::string bad = ImportArts(*level, locator, prepared->arts, &ctx); !bad.empty())
            return fail(bad);
        prepared->level = std::move(*level);
        return prepared;
    };
    b.instantiate = [](InstantiateContext& ctx) -> SceneObject* {
        auto* p = ctx.Prepared<PreparedLevel>();
        if (!p) return ctx.Fail("level content was not prepared");
        SceneObject* root = ctx.CreateRoot(ctx.address());
        Instantiate(p->level, p->arts, root);
        return root;
    };
    return b;
}

LevelView* LevelContentBuilder::Build(const content::LevelContent& level, const std::string& name,
                                      SceneObject* parent, const content::ArtLocator& art) {
    if (std::string bad = CheckLevel(level, name, art); !bad.empty()) {
        Log::Error(bad);
        return nullptr;
    }
    std::map<std::string, ArtPtr> arts;
    if (std::string bad = ImportArts(level, art, arts, nullptr); !bad.empty()) {
        Log::Error(name + ": " + bad);
        return nullptr;
    }
    return Instantiate(level, arts, CreateObject(name, parent));
}

}  // namespace hc::game
