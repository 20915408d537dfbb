/*
 * Builds rooms in two steps. Prepare parses and checks the content, then loads each distinct
 * picture into a map keyed by its reference; instantiate creates the object tree from that result.
 * A failure in prepare ends the whole room with a message, so instantiate can count on one icon
 * per item and on art for each non-empty reference. MakeBuilder can swap the parser while the rest
 * of the path stays the same.
 */
#include "game/decor/RoomContentBuilder.h"

#include <map>
#include <set>

#include "engine/render/VectorRenderer.h"
#include "game/decor/HomeDecorView.h"
#include "game/decor/HomeDecorViewItem.h"

namespace hc::game {

namespace {

using ArtPtr = std::shared_ptr<const vector::VectorArt>;

// Backdrop and furniture sit under every decoration item.
constexpr int kBackdropOrder = -1000;

// Carries the result of prepare to instantiate. Art is held by shared pointer, so a picture used
// by several objects is loaded once and shared.
struct PreparedRoom : PreparedContent {
    content::RoomContent room;
    std::map<std::string, ArtPtr> arts;
};

// The set drops duplicates, so a picture used by three pieces of furniture is loaded once. Empty
// references mean no picture and are removed, or prepare would try to resolve them.
std::set<std::string> ArtRefs(const content::RoomContent& r) {
    std::set<std::string> refs{r.backdrop};
    for (const auto& f : r.furniture) refs.insert(f.art);
    for (const auto& i : r.items) refs.insert(i.placed.art);
    for (const auto& c : r.itemCovers) refs.insert(c);
    refs.erase("");
    return refs;
}

ArtPtr Find(const std::map<std::string, ArtPtr>& arts, const std::string& ref) {
    auto it = arts.find(ref);
    return it == arts.end() ? nullptr : it->second;
}

SceneObject* Picture(SceneObject* parent, const std::string& name, const content::PlacedArt& p,
                     const ArtPtr& art) {
    SceneObject* o = CreateObject(name, parent);
    o->transform().SetLocalPosition({p.position.x, p.position.y, 0});
    o->transform().SetLocalEulerAngles({0, 0, p.rotation});
    o->transform().SetLocalScale({p.scale, p.scale, 1});
    auto* r = o->AddComponent<VectorRenderer>();
    r->art = art;
    r->color = p.tint;
    r->sortingOrder = p.sortingOrder;
    return o;
}

void Instantiate(const content::RoomContent& room, const std::map<std::string, ArtPtr>& arts,
                 SceneObject* root) {
    // The root stays inactive while it is filled, so the room is never active with only part of
    // its content; the state it had before is put back at the end.
    const bool wasActive = root->activeSelf();
    root->SetActive(false);
    auto* view = root->AddComponent<HomeDecorView>();
    view->size = room.size;
    view->bounds = room.bounds;
    view->backgroundColor = room.backgroundColor;
    for (const auto& c : room.itemCovers)
        view->itemCovers.push_back(Sprite::FromVector(Find(arts, c), c));

    if (!room.backdrop.empty()) {
        ArtPtr art = Find(arts, room.backdrop);
        SceneObject* b = CreateObject("backdrop", root);
        // A missing picture or an empty view box falls back to 1 by 1, which avoids a division by
        // zero. Each axis is scaled by itself: a 200 by 100 view box in a 10 by 6 room gets 0.05
        // and 0.06.
        const vector::Rect vb =
            art && !art->ViewBox().Empty() ? art->ViewBox() : vector::Rect{0, 0, 1, 1};
        b->transform().SetLocalScale(
            {room.size.x / float(vb.Width()), room.size.y / float(vb.Height()), 1});
        auto* r = b->AddComponent<VectorRenderer>();
        r->art = art;
        r->sortingOrder = kBackdropOrder;
    }
    SceneObject* furniture = CreateObject("furniture", root);
    int n = 0;
    for (const auto& f : room.furniture)
        Picture(furniture, "furniture" + std::to_string(n++), f, Find(arts, f.art));
    SceneObject* items = CreateObject("items", root);
    for (const auto& i : room.items) {
        SceneObject* o = Picture(items, i.name, i.placed, Find(arts, i.placed.art));
        auto* r = o->GetComponent<VectorRenderer>();
        // Picture has set the placed tint, but the item must start unplaced, so tint and
        // silhouette are overwritten while position, scale and order stay.
        r->color = i.unplaced.tint;
        r->silhouette = i.unplaced.silhouette;
        o->AddComponent<HomeDecorViewItem>()->cover = Ref<VectorRenderer>(r);
    }
    root->SetActive(wasActive);
}

}  // namespace

std::string RoomContentBuilder::Check(const content::RoomContent& room) {
    if (room.itemCovers.size() != room.items.size())
        return "the room has " + std::to_string(room.items.size()) + " items and " +
               std::to_string(room.itemCovers.size()) + " shop icons";
    return {};
}

void RoomContentBuilder::Register(ContentLoader& loader) {
    loader.RegisterBuilder(kKind, MakeBuilder(loader));
}

ContentBuilder RoomContentBuilder::MakeBuilder(ContentLoader& loader, ParseStep parse) {
    if (!parse)
        parse = [](PrepareContext& ctx, std::string& error) {
            return content::ParseRoomContent(ctx.json(), ctx.file(), error);
        };
    ContentBuilder b;
    // The lambda keeps a reference to the loader, so the loader must outlive the builder; the
    // parse step is copied.
    b.prepare = [&loader, parse](PrepareContext& ctx) -> std::shared_ptr<PreparedContent> {
        std::string error;
        auto room = parse(ctx, error);
        if (!room) return ctx.Fail(error.empty() ? ctx.file() + ": not a room" : error);
        if (std::string bad = Check(*room); !bad.empty()) return ctx.Fail(ctx.file() + ": " + bad);
        auto prepared = std::make_shared<PreparedRoom>();
        const auto locator = content::ArtLocator::ForContent(loader.catalogue().root());
        const auto refs = ArtRefs(*room);
        size_t done = 0;
        for (const std::string& ref : refs) {
            if (ctx.cancelled()) return ctx.Fail("cancelled");
            const auto path = locator.Resolve(ref);
            if (!path)
                return ctx.Fail(ctx.file() + ": picture '" + ref + "' is not a valid reference");
            auto art =
                std::make_shared<vector::VectorArt>(vector::VectorArt::FromFile(path->string()));
            if (!art->Ok())
                return ctx.Fail(ctx.file() + ": picture '" + ref +
                                "' cannot be read: " + art->Error());
            prepared->arts[ref] = std::move(art);
            // With four pictures this reports 0.25, 0.5, 0.75 and 1. With none the loop does not
            // run, so nothing divides by zero.
            ctx.ReportProgress(float(++done) / float(refs.size()));
        }
        prepared->room = std::move(*room);
        return prepared;
    };
    b.instantiate = [](InstantiateContext& ctx) -> SceneObject* {
        auto* p = ctx.Prepared<PreparedRoom>();
        if (!p) return ctx.Fail("room content was not prepared");
        SceneObject* root = ctx.CreateRoot(ctx.address());
        Instantiate(p->room, p->arts, root);
        return root;
    };
    return b;
}

}  // namespace hc::game
