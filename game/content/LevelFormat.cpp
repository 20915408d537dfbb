// Level formats: parsing with the engine's field reader, and the rules the game relies on.
#include "game/content/LevelFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/assets/AssetPath.h"
#include "engine/assets/Assets.h"
#include "engine/core/BuildPaths.h"
#include "engine/core/Log.h"
#include "engine/vector/VectorArt.h"
#include "game/content/ContentFields.h"
#include "game/content/LevelFairness.h"

namespace hc::content {
namespace {

// Turns level JSON into structs and then tests those structs against the game's rules, reporting
// each problem as a line of text. ReadJsonFile yields a JSON value, a Parse function copies it
// into a struct or fails with the reader's errors, and a Validate function runs a Checker over the
// struct and returns what it collected. Parsing must succeed first, because the rules work on a
// complete struct. ValidateLevels drives the whole chain, from the level list through the
// catalogue to each level's file. ArtLocator turns art references into paths for the checks, and
// the layer helpers work out where an item lies and in which order items come in the scene.
constexpr std::string_view kEmojiPrefix = "emoji/";

// The empty test is needed because all_of is true for an empty range, which would let "" pass as a
// number.
bool IsDecimal(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A kind number as the game names items: "1", "2", … without leading zeros.
bool IsKindName(std::string_view s) {
    // front() may be read because IsDecimal has already refused the empty string. Fewer than six
    // characters means 99999 is the largest name, so the std::stoi in CheckKinds cannot overflow.
    // "0" and "07" fail on the leading zero.
    return IsDecimal(s) && s.front() != '0' && s.size() < 6;
}

// The shared field readers (ContentFields.h) under the names this file has always used.
std::string AsProblem(const std::string& error, const std::string& file) {
    return FieldProblem(error, file);
}
Vec2 ReadVec2(FieldReader& r, std::string_view key, Vec2 fallback, bool required = false) {
    return ReadVec2Field(r, key, fallback, required);
}
Color ReadColor(FieldReader& r, std::string_view key, Color fallback) {
    return ReadColorField(r, key, fallback);
}
PlacedArt ReadPlaced(FieldReader& r) {
    return ReadPlacedArt(r);
}
std::vector<PlacedArt> ReadPlacedList(FieldReader& r, std::string_view key) {
    return ReadPlacedArtList(r, key);
}

// A missing key gives nullopt, which the validators read as "no backdrop" and so skip its art and
// size checks. An object that is present goes through the reader field by field.
std::optional<Backdrop> ReadBackdrop(FieldReader& r) {
    if (!r.Has("backdrop")) return std::nullopt;
    FieldReader b = r.Object("backdrop");
    Backdrop d;
    d.art = b.String("art");
    // Without a size the backdrop spans the whole painting, kPaintingSize on both sides.
    d.size = ReadVec2(b, "size", {kPaintingSize, kPaintingSize});
    d.sortingOrder = b.IntOr("sortingOrder", 0);
    d.background = b.BoolOr("background", true);
    return d;
}

std::vector<std::string> ReadStrings(FieldReader& r, std::string_view key) {
    return r.StringList(key);
}

// The position in this list is the kind: entry 0 belongs to kind "1". CheckKinds later compares
// the list's length with the number of item pictures.
std::vector<Silhouette> ReadSilhouettes(FieldReader& r) {
    std::vector<Silhouette> out;
    const size_t n = r.ArraySize("shadowSprites");
    for (size_t i = 0; i < n; ++i) {
        FieldReader e = r.Element("shadowSprites", i);
        Silhouette s;
        s.art = e.String("art");
        // The JSON key is "silhouette" while the field is flat; leaving the key out means true.
        s.flat = e.BoolOr("silhouette", true);
        out.push_back(std::move(s));
    }
    return out;
}

// The button flag changes two things: the default size is 360 instead of 600, and the label is
// read as a required string instead of falling back to "". The validator's piece check uses the
// same split.
ScreenPiece ReadPiece(FieldReader& parent, std::string_view key, bool button) {
    FieldReader r = parent.Object(key);
    ScreenPiece p;
    p.art = r.String("art");
    p.position = ReadVec2(r, "position", {0, 0});
    p.size = r.FloatOr("size", button ? 360.f : 600.f);
    p.label = button ? r.String("label") : r.StringOr("label", "");
    return p;
}

std::optional<TutorialGuide> ReadTutorial(FieldReader& r) {
    if (!r.Has("tutorial")) return std::nullopt;
    FieldReader t = r.Object("tutorial");
    TutorialGuide g;
    // Both numbers are zero-based indices into the level's items, not kind numbers. They are only
    // read here; ValidateLevelContent checks their range, since the item count is not at hand.
    g.firstItem = t.Int("firstItem");
    g.secondItem = t.Int("secondItem");
    g.handClick = t.String("handClick");
    g.handZoom = t.String("handZoom");
    g.zoomText = t.String("zoomText");
    g.step2Text = t.String("step2Text");
    g.secondItemZoom = t.FloatOr("secondItemZoom", 2);
    return g;
}

std::optional<StartScreen> ReadStartUI(FieldReader& r) {
    if (!r.Has("startUI")) return std::nullopt;
    FieldReader s = r.Object("startUI");
    StartScreen ui;
    ui.picture = ReadPiece(s, "picture", false);
    ui.title = s.String("title");
    ui.text = s.String("text");
    ui.btnPlay = ReadPiece(s, "btnPlay", true);
    return ui;
}

std::optional<EndScreen> ReadEndUI(FieldReader& r) {
    if (!r.Has("endUI")) return std::nullopt;
    FieldReader s = r.Object("endUI");
    EndScreen ui;
    ui.picture1 = ReadPiece(s, "picture1", false);
    ui.picture2 = ReadPiece(s, "picture2", false);
    ui.smoke = ReadPiece(s, "smoke", false);
    ui.text = s.String("text");
    ui.textFull = s.String("textFull");
    ui.btnSkip = ReadPiece(s, "btnSkip", true);
    ui.btnActive = ReadPiece(s, "btnActive", true);
    ui.btnNext = ReadPiece(s, "btnNext", true);
    ui.timePlayText = s.FloatOr("timePlayText", 3);
    return ui;
}

std::optional<WinAnim> ReadAnim(FieldReader& r) {
    if (!r.Has("anim")) return std::nullopt;
    FieldReader a = r.Object("anim");
    WinAnim w;
    w.motion = a.String("motion");
    w.props = ReadPlacedList(a, "props");
    return w;
}

// ---- validation helpers ---------------------------------------------------------------------

// The shared problem collector (ContentFields.h), plus placed pictures.
class Checker : public ProblemList {
public:
    // Of the options only importArt matters to the base class, which does the art checks and holds
    // the problem list.
    Checker(std::string file, const ArtLocator& art, ValidateOptions options)
        : ProblemList(std::move(file), art, options.importArt) {}

    // Checks the parts of a placed picture under one field prefix, so a bad position of the third
    // item is reported at "items[2].position" when the caller passes "items[2]".
    void Placed(const std::string& field, const PlacedArt& p) {
        Art(field + ".art", p.art);
        Position(field + ".position", p.position);
        if (!(p.scale <= kMaxScale))
            Problem(field + ".scale", "is larger than " + Number(kMaxScale));
    }
    // Each axis is tested on its own, so the allowed area is a square around the centre with its
    // edges included. The test is written as "not within" so that a NaN, which fails every
    // comparison, is reported too.
    void Position(const std::string& field, Vec2 v) {
        if (!(std::abs(v.x) <= kMaxExtent && std::abs(v.y) <= kMaxExtent))
            Problem(field, "lies farther than " + Number(kMaxExtent) + " from the centre");
    }
    // Zero is refused as well as negative sizes, and one bad side is enough to report the pair.
    // The negated form catches NaN, as in Position.
    void Size(const std::string& field, Vec2 v) {
        if (!(v.x > 0 && v.y > 0 && v.x <= kMaxExtent && v.y <= kMaxExtent))
            Problem(field, "should be positive and at most " + Number(kMaxExtent));
    }
    void Scale(const std::string& field, float scale) {
        if (!(scale > 0 && scale <= kMaxScale))
            Problem(field, "should be positive and at most " + Number(kMaxScale));
    }
    // %g drops trailing zeros, so a limit of 8 reads "8" where std::to_string would print
    // "8.000000". It is static so that ValidateLevelContent can use it while building a message.
    static std::string Number(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(v));
        return text;
    }
};

std::string Index(std::string_view key, size_t i) {
    return IndexedField(key, i);
}

// Names 1…K, every kind present, pictures and silhouettes for every kind.
template <class Item>
void CheckKinds(Checker& c, const std::vector<Item>& items,
                const std::vector<std::string>& itemSprites,
                const std::vector<Silhouette>& shadowSprites) {
    // The number of pictures defines the valid kinds: with 3 entries in itemSprites, the names "1"
    // to "3" are valid.
    const int kinds = int(itemSprites.size());
    if (kinds == 0) c.Problem("itemSprites", "no item kinds");
    // One counter per kind, with kind n at index n - 1. For 3 kinds and items "1", "3", "3", "4"
    // the counters end as 1, 0, 2: "4" is reported as having no picture and kind 2 as having no
    // hidden item.
    std::vector<int> copies(size_t(std::max(kinds, 0)), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& name = items[i].name;
        // This test must come before std::stoi, which throws on text without a number. The
        // continue below keeps a bad name away from both the conversion and the counters.
        if (!IsKindName(name)) {
            c.Problem(Index("items", i) + ".name",
                      "\"" + name + "\" is not a kind number 1…" + std::to_string(kinds));
            continue;
        }
        const int n = std::stoi(name);
        // Only the upper bound needs testing, since IsKindName leaves no zero or negative number.
        // Without it the increment below would write past the end of copies.
        if (n > kinds) {
            c.Problem(Index("items", i) + ".name", "kind " + name + " has no picture (only " +
                                                       std::to_string(kinds) + " kinds)");
            continue;
        }
        ++copies[size_t(n - 1)];
    }
    for (int k = 0; k < kinds; ++k)
        if (copies[size_t(k)] == 0)
            c.Problem("items", "no hidden item of kind " + std::to_string(k + 1));
    for (int k = 0; k < kinds; ++k) c.Art(Index("itemSprites", size_t(k)), itemSprites[size_t(k)]);
    for (size_t k = 0; k < shadowSprites.size(); ++k)
        c.Art(Index("shadowSprites", k) + ".art", shadowSprites[k].art);
    // Starts at the first kind past the end of the list, so 3 kinds with 1 silhouette report kinds
    // 2 and 3 one by one. When there are enough silhouettes the loop does not run, and the test
    // after it reports a surplus once.
    for (int k = int(shadowSprites.size()); k < kinds; ++k)
        c.Problem("shadowSprites", "kind " + std::to_string(k + 1) + " has no silhouette");
    if (int(shadowSprites.size()) > kinds)
        c.Problem("shadowSprites", std::to_string(shadowSprites.size()) + " silhouettes for " +
                                       std::to_string(kinds) + " kinds");
}

}  // namespace

// ---- names and colours ------------------------------------------------------------------------

std::string_view LevelTypeName(LevelType type) {
    switch (type) {
        case LevelType::Normal:
            return "Normal";
        case LevelType::Video:
            return "Video";
        case LevelType::Key:
            return "Key";
        case LevelType::Default:
            return "Default";
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer; it
    // is then named Normal.
    return "Normal";
}

// Compares with LevelTypeName, so the spellings live in one place and the match is case-sensitive.
// A new type must be added to this list as well as to the switch above, or its name will not be
// recognised.
std::optional<LevelType> LevelTypeFromName(std::string_view name) {
    for (LevelType t : {LevelType::Normal, LevelType::Video, LevelType::Key, LevelType::Default})
        if (LevelTypeName(t) == name) return t;
    return std::nullopt;
}

// Accepts "#RRGGBB" and "#RRGGBBAA" in either letter case. The length test guarantees that the
// loop below finds complete pairs of digits. For example "#FF8000" gives 255, 128, 0 and the
// preset alpha 255, which becomes about (1, 0.502, 0, 1).
std::optional<Color> ParseHexColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    auto digit = [](char ch) {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    // Alpha starts at 255 so that the six-digit form is opaque; only the eight-digit form
    // overwrites it.
    int v[4] = {0, 0, 0, 255};
    // The pair for channel i starts at 1 + 2i, after the '#'. Seven characters give i = 0…2 and
    // nine give 0…3, so v is never overrun.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = digit(text[1 + i * 2]), lo = digit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        v[i] = hi * 16 + lo;
    }
    return Color(v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f);
}

// Writes eight digits, alpha included, so ParseHexColor can read the result back. Channels are
// clamped to 0…1 first, which keeps each one to two digits.
std::string FormatHexColor(const Color& c) {
    // Adding 0.5 before the cut to int rounds to the nearest byte: 0.5 gives 127.5, then 128,
    // written as 80. A plain cut could turn a parsed byte into the one below it.
    auto byte = [](float f) { return int(std::clamp(f, 0.f, 1.f) * 255.f + 0.5f); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

// ---- art references ---------------------------------------------------------------------------

ArtLocator ArtLocator::ForContent(const std::filesystem::path& contentRoot) {
    ArtLocator a;
    a.contentRoot = contentRoot;
    // The error_code overload does not throw, so a missing or unreadable folder simply counts as
    // "no" and the other emoji folder is used.
    std::error_code ec;
    // An emoji folder inside the content root wins; the art tree's @twemoji/svg is used only when
    // there is none.
    if (std::filesystem::is_directory(contentRoot / "emoji", ec))
        a.emojiDir = contentRoot / "emoji";
    else
        a.emojiDir = std::filesystem::path(hc::ArtDir()) / "@twemoji" / "svg";
    return a;
}

// Maps a reference to a path without asking whether the file exists. References are relative and
// use forward slashes: a leading slash, a backslash or a colon, as in a drive letter, gives
// nullopt. "emoji/a.svg" becomes a.svg in emojiDir, and other references hang under contentRoot.
std::optional<std::filesystem::path> ArtLocator::Resolve(std::string_view ref) const {
    if (ref.empty() || ref.front() == '/' || ref.find('\\') != std::string_view::npos ||
        ref.find(':') != std::string_view::npos)
        return std::nullopt;
    std::filesystem::path rel(ref);
    // Compares whole path parts, so "a/../b" is refused while a file name such as "a..b" is
    // accepted.
    for (const auto& part : rel)
        if (part == ".." || part == ".") return std::nullopt;
    if (ref.substr(0, kEmojiPrefix.size()) == kEmojiPrefix) {
        std::string_view rest = ref.substr(kEmojiPrefix.size());
        // The emoji folder is treated as flat: the rest must be one file name, so "emoji/" and
        // "emoji/x/a.svg" are both refused.
        if (rest.empty() || rest.find('/') != std::string_view::npos) return std::nullopt;
        return emojiDir / std::string(rest);
    }
    return contentRoot / rel;
}

// ---- content helpers --------------------------------------------------------------------------

const Layer* LevelContent::FindLayer(std::string_view name) const {
    // The first layer with the name wins if there are duplicates. The pointer leads into the
    // layers vector and is valid only until that vector changes; nullptr means the name is
    // unknown.
    for (const Layer& l : layers)
        if (l.name == name) return &l;
    return nullptr;
}

// Walks the layer tree depth first and returns indices into items. A layer's child layers come
// before its own items, and siblings keep their file order. Take layers A and B, with B under A,
// and items 0 in A, 1 in B and 2 on the painting: the order is 1, 0, 2.
std::vector<size_t> LevelContent::ItemSceneOrder() const {
    // A layer whose parent is unknown hangs on the painting, as does an item of an unknown layer.
    auto parentOf = [&](const Layer& l) { return FindLayer(l.parent) ? l.parent : std::string(); };
    auto layerOf = [&](const HiddenItem& i) {
        return FindLayer(i.layer) ? i.layer : std::string();
    };
    std::vector<size_t> order;
    std::function<void(const std::string&, int)> visit = [&](const std::string& name, int depth) {
        // A chain without a loop is at most layers.size() deep, so anything deeper is a loop.
        // Duplicate names can make one reachable: X on the painting, Y under X and a second X
        // under Y would recurse forever without this stop.
        if (depth > int(layers.size())) return;
        // The name test keeps a layer from visiting itself. A layer with an empty name and no
        // known parent would otherwise match the painting's own "" again and again.
        for (const Layer& l : layers)
            if (l.name != name && parentOf(l) == name) visit(l.name, depth + 1);
        for (size_t i = 0; i < items.size(); ++i)
            if (layerOf(items[i]) == name) order.push_back(i);
    };
    // The empty name stands for the painting itself, the root on which parentless layers and items
    // hang.
    visit("", 0);
    return order;
}

// Gives the offset and scale that take a point in the layer to painting units: offset + scale ·
// point. An empty or unknown name returns the Placement as it is first constructed.
LevelContent::Placement LevelContent::LayerPlacement(std::string_view name) const {
    Placement p;
    // Walk up at most as many steps as there are layers, so a loop in bad data ends.
    const Layer* l = FindLayer(name);
    for (size_t guard = 0; l && guard <= layers.size(); ++guard) {
        // The offset so far is in the units of l, so it is multiplied by l's own scale and not by
        // the accumulated one. For B at (10, 0) with scale 2 under A at (100, 50) with scale 0.5,
        // the steps give (10, 0) and then (105, 50), with a total scale of 1.
        p.offset = Vec2(double(l->position.x) + double(p.offset.x) * l->scale,
                        double(l->position.y) + double(p.offset.y) * l->scale);
        p.scale *= l->scale;
        // An unknown parent ends the walk as if the layer lay on the painting, which agrees with
        // ItemSceneOrder.
        l = l->parent.empty() ? nullptr : FindLayer(l->parent);
    }
    return p;
}

// ---- parsing ----------------------------------------------------------------------------------

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path,
                                           const std::string& file, std::string& error) {
    // The content loader's reader, so the checker meets a folder or a device as the game does.
    std::string why;
    const std::optional<std::string> text = ReadWholeFile(path, why);
    if (!text) {
        // "(file)" stands where other messages name a field, so a problem with the file as a whole
        // keeps the same "file: field: text" shape.
        error = file + ": (file): " + why;
        return std::nullopt;
    }
    // The last argument turns exceptions off, so bad input comes back as a discarded value, to be
    // tested before use.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        // Parse once more for the position of the fault; exceptions stay inside this function.
        std::string detail = "not valid JSON";
        try {
            nlohmann::json again = nlohmann::json::parse(*text);
            (void)again;
        } catch (const nlohmann::json::parse_error& e) {
            detail = "byte " + std::to_string(e.byte);
        }
        error = file + ": (file): malformed JSON (" + detail + ")";
        return std::nullopt;
    }
    return j;
}

// On failure error gets the reader's error and all, if given, is emptied and filled with the
// complete list; no partial result is returned. On success neither is touched, so the returned
// optional is what tells the outcome. The other two parsers end in the same way.
std::optional<LevelCollection> ParseLevelCollection(const nlohmann::json& json,
                                                    const std::string& file, std::string& error,
                                                    std::vector<std::string>* all) {
    FieldReader r(json, file, {}, FieldReader::Reporting::Quiet);
    LevelCollection out;
    auto readRecord = [&](FieldReader& e) {
        LevelRecord rec;
        rec.name = e.String("name");
        rec.levelSprite = e.String("levelSprite");
        // The type is looked up only if reading it added no error. Otherwise a missing type would
        // be reported a second time as an unknown name.
        const size_t before = e.errorCount();
        const std::string type = e.String("type");
        if (e.errorCount() == before) {
            auto t = LevelTypeFromName(type);
            if (!t)
                e.Fail("type", "should be Normal, Video, Key or Default, found \"" + type + "\"");
            else
                rec.type = *t;
        }
        rec.paintingID = e.String("paintingID");
        return rec;
    };
    const size_t n = r.ArraySize("levelDatas");
    for (size_t i = 0; i < n; ++i) {
        FieldReader e = r.Element("levelDatas", i);
        out.levelDatas.push_back(readRecord(e));
    }
    // The special level is optional; without the key specialData stays empty and
    // ValidateLevelCollection skips it.
    if (r.Has("specialData")) {
        FieldReader e = r.Object("specialData");
        out.specialData = readRecord(e);
    }
    if (!r.ok()) {
        error = AsProblem(r.error(), file);
        if (all) all->clear();
        for (const std::string& e : r.errors())
            if (all) all->push_back(AsProblem(e, file));
        return std::nullopt;
    }
    return out;
}

// Checks only that the fields are present and of the right kind. Whether names match, numbers are
// in range and pictures exist is left to ValidateLevelContent, so a parsed level may still break
// the rules.
std::optional<LevelContent> ParseLevelContent(const nlohmann::json& json, const std::string& file,
                                              std::string& error, std::vector<std::string>* all) {
    FieldReader r(json, file, {}, FieldReader::Reporting::Quiet);
    LevelContent l;
    // A file without a format number counts as the current version, so only a number that differs
    // is reported later.
    l.format = r.IntOr("format", kLevelFormatVersion);
    l.theme = r.StringOr("theme", "");
    // A level that names no colour gets full magenta, where a special level falls back to opaque
    // black.
    l.backgroundColor = ReadColor(r, "backgroundColor", {1, 0, 1, 1});
    l.scaleLimit = r.Float("scaleLimit");
    l.isFixScale = r.BoolOr("isFixScale", false);
    l.fixScaleNode = r.StringOr("fixScaleNode", "");
    l.flag = ReadVec2(r, "flag", {0, 0}, true);

    const size_t layers = r.ArraySize("layers");
    for (size_t i = 0; i < layers; ++i) {
        FieldReader e = r.Element("layers", i);
        Layer layer;
        layer.name = e.String("name");
        layer.parent = e.StringOr("parent", "");
        layer.position = ReadVec2(e, "position", {0, 0});
        layer.scale = e.FloatOr("scale", 1);
        layer.backdrop = ReadBackdrop(e);
        layer.props = ReadPlacedList(e, "props");
        l.layers.push_back(std::move(layer));
    }
    const size_t items = r.ArraySize("items");
    for (size_t i = 0; i < items; ++i) {
        FieldReader e = r.Element("items", i);
        HiddenItem item;
        item.name = e.String("name");
        item.layer = e.StringOr("layer", "");
        // Reads from the same object as the name and layer, so an item's placement fields sit
        // beside them in the JSON and not in a nested object.
        item.placed = ReadPlaced(e);
        l.items.push_back(std::move(item));
    }
    l.itemSprites = ReadStrings(r, "itemSprites");
    l.shadowSprites = ReadSilhouettes(r);
    // The Has test makes the list optional: a level without quest spots leaves it empty. The
    // layers and items above are read without such a test.
    if (r.Has("dailyQuestItemList")) {
        const size_t spots = r.ArraySize("dailyQuestItemList");
        for (size_t i = 0; i < spots; ++i) {
            FieldReader e = r.Element("dailyQuestItemList", i);
            QuestSpot s;
            s.type = e.String("type");
            s.layer = e.StringOr("layer", "");
            s.placed = ReadPlaced(e);
            l.dailyQuestItemList.push_back(std::move(s));
        }
    }
    l.tutorial = ReadTutorial(r);
    l.startUI = ReadStartUI(r);
    l.endUI = ReadEndUI(r);
    l.anim = ReadAnim(r);
    // Asked once, after everything has been read, so one run can list the faults of many fields
    // instead of stopping at the first.
    if (!r.ok()) {
        error = AsProblem(r.error(), file);
        if (all) all->clear();
        for (const std::string& e : r.errors())
            if (all) all->push_back(AsProblem(e, file));
        return std::nullopt;
    }
    return l;
}

// Follows ParseLevelContent, but the camera, the rig with its depth layers and the pinch hint are
// nested objects, and each item must name its layer.
std::optional<SpecialLevelContent> ParseSpecialLevelContent(const nlohmann::json& json,
                                                            const std::string& file,
                                                            std::string& error,
                                                            std::vector<std::string>* all) {
    FieldReader r(json, file, {}, FieldReader::Reporting::Quiet);
    SpecialLevelContent s;
    s.format = r.IntOr("format", kLevelFormatVersion);
    s.theme = r.StringOr("theme", "");
    s.backgroundColor = ReadColor(r, "backgroundColor", {0, 0, 0, 1});
    {
        FieldReader c = r.Object("camera");
        std::vector<float> p = c.FloatList("position");
        // The three numbers are used only when there are exactly three. A position that is present
        // but of another length is reported here, naming the expected shape.
        if (p.size() == 3)
            s.camera.position = {p[0], p[1], p[2]};
        else if (c.Has("position"))
            c.Fail("position", "should be [x, y, z]");
        s.camera.fieldOfView = c.Float("fieldOfView");
        s.camera.nearClipPlane = c.FloatOr("nearClipPlane", 0.3f);
        s.camera.farClipPlane = c.FloatOr("farClipPlane", 1000);
        // Falls back to the level's own background, which is why that colour has to be read before
        // the camera.
        s.camera.backgroundColor = ReadColor(c, "backgroundColor", s.backgroundColor);
    }
    {
        FieldReader rig = r.Object("rig");
        s.minX = rig.Float("minX");
        s.maxX = rig.Float("maxX");
        s.minY = rig.Float("minY");
        s.maxY = rig.Float("maxY");
        // The fallback is the value the struct already holds, so the default is kept in one place;
        // the pinch position below does the same.
        s.aspect = rig.FloatOr("aspect", s.aspect);
        const size_t n = rig.ArraySize("layers");
        for (size_t i = 0; i < n; ++i) {
            FieldReader e = rig.Element("layers", i);
            DepthLayer d;
            d.name = e.String("name");
            d.depth = e.Float("depth");
            d.position = ReadVec2(e, "position", {0, 0});
            d.size = ReadVec2(e, "size", {kPaintingSize, kPaintingSize}, true);
            d.backdrop = ReadBackdrop(e);
            d.props = ReadPlacedList(e, "props");
            s.layers.push_back(std::move(d));
        }
    }
    const size_t items = r.ArraySize("items");
    for (size_t i = 0; i < items; ++i) {
        FieldReader e = r.Element("items", i);
        SpecialItem item;
        item.name = e.String("name");
        item.layer = e.String("layer");
        item.placed = ReadPlaced(e);
        s.items.push_back(std::move(item));
    }
    s.itemSprites = ReadStrings(r, "itemSprites");
    s.shadowSprites = ReadSilhouettes(r);
    {
        FieldReader p = r.Object("pinch");
        s.pinch.art = p.String("art");
        s.pinch.text = p.String("text");
        s.pinch.position = ReadVec2(p, "position", s.pinch.position);
    }
    if (!r.ok()) {
        error = AsProblem(r.error(), file);
        if (all) all->clear();
        for (const std::string& e : r.errors())
            if (all) all->push_back(AsProblem(e, file));
        return std::nullopt;
    }
    return s;
}

// ---- validation -------------------------------------------------------------------------------

std::vector<std::string> ValidateLevelCollection(const LevelCollection& list,
                                                 const std::string& file, const ArtLocator& art) {
    // Art import is off, and this function makes no Art call: it looks for the level pictures
    // itself, as .png files under resources.
    Checker c(file, art, {false});
    if (list.levelDatas.empty()) c.Problem("levelDatas", "no levels");
    // One set serves the normal levels and the special one, so a special level may not reuse a
    // normal level's name.
    std::set<std::string> names;
    // The special level needs only a non-empty name, while a normal one must be a number from 1 to
    // 99999. In the sprite test the check for an empty string comes first because front() may not
    // be called on one.
    auto record = [&](const LevelRecord& rec, const std::string& where, bool special) {
        if (!special && !IsKindName(rec.name))
            c.Problem(where + ".name", "\"" + rec.name + "\" is not a level number in decimal");
        if (special && rec.name.empty()) c.Problem(where + ".name", "is empty");
        if (!names.insert(rec.name).second)
            c.Problem(where + ".name", "level \"" + rec.name + "\" is listed twice");
        // Unlike level names, painting IDs may have leading zeros and be longer than five digits.
        if (!IsDecimal(rec.paintingID))
            c.Problem(where + ".paintingID", "\"" + rec.paintingID + "\" is not decimal digits");
        // A sprite is a resource path without extension: resources/<levelSprite>.png.
        if (rec.levelSprite.empty() || rec.levelSprite.find("..") != std::string::npos ||
            rec.levelSprite.front() == '/')
            c.Problem(where + ".levelSprite", "\"" + rec.levelSprite + "\" is not a resource path");
        else if (!std::filesystem::is_regular_file(art.contentRoot / "resources" /
                                                   (rec.levelSprite + ".png")))
            c.Problem(where + ".levelSprite",
                      "picture \"" + rec.levelSprite + ".png\" does not exist");
    };
    for (size_t i = 0; i < list.levelDatas.size(); ++i)
        record(list.levelDatas[i], Index("levelDatas", i), false);
    if (list.specialData) record(*list.specialData, "specialData", true);
    return c.Take();
}

// Runs through all the rules without stopping at the first problem, so later steps must cope with
// data that earlier ones have reported. An empty result means that no rule was broken.
std::vector<std::string> ValidateLevelContent(const LevelContent& level, const std::string& file,
                                              const ArtLocator& art, ValidateOptions options) {
    Checker c(file, art, options);
    if (level.format != kLevelFormatVersion)
        c.Problem("format", "version " + std::to_string(level.format) + " is not " +
                                std::to_string(kLevelFormatVersion));
    if (!(level.scaleLimit >= 1 && level.scaleLimit <= kMaxZoom))
        c.Problem("scaleLimit", "should be from 1 to " + Checker::Number(kMaxZoom));

    // Filled while the loop runs, so a parent is known only if it stands earlier in the list. This
    // rules out loops among layers that pass. After the loop the full set serves the items, the
    // quest spots and fixScaleNode.
    std::set<std::string> layerNames;
    for (size_t i = 0; i < level.layers.size(); ++i) {
        const Layer& l = level.layers[i];
        const std::string where = Index("layers", i);
        if (l.name.empty()) c.Problem(where + ".name", "is empty");
        if (!l.parent.empty() && !layerNames.count(l.parent))
            c.Problem(where + ".parent", "\"" + l.parent + "\" is not an earlier layer");
        // Inserted only after the parent test, so a layer that names itself as its parent is
        // reported. insert gives false when the name is already in the set.
        if (!layerNames.insert(l.name).second)
            c.Problem(where + ".name", "layer \"" + l.name + "\" is defined twice");
        c.Scale(where + ".scale", l.scale);
        c.Position(where + ".position", l.position);
        if (l.backdrop) {
            c.Art(where + ".backdrop.art", l.backdrop->art);
            c.Size(where + ".backdrop.size", l.backdrop->size);
        }
        for (size_t p = 0; p < l.props.size(); ++p)
            c.Placed(where + Index(".props", p), l.props[p]);
    }
    if (level.layers.empty()) c.Problem("layers", "the painting has no layers");

    // An empty layer name is accepted because it means the painting itself.
    auto knownLayer = [&](const std::string& field, const std::string& name) {
        if (!name.empty() && !layerNames.count(name))
            c.Problem(field, "\"" + name + "\" is not a layer");
    };
    for (size_t i = 0; i < level.items.size(); ++i) {
        const HiddenItem& it = level.items[i];
        c.Placed(Index("items", i), it.placed);
        knownLayer(Index("items", i) + ".layer", it.layer);
        // Skipped for an unknown layer, which knownLayer has just reported; LayerPlacement would
        // treat it as the painting and could add a misleading second message.
        if (it.layer.empty() || layerNames.count(it.layer)) {
            // Inside the painting: the item's centre in painting units.
            const auto pl = level.LayerPlacement(it.layer);
            const double x = pl.offset.x + pl.scale * it.placed.position.x;
            const double y = pl.offset.y + pl.scale * it.placed.position.y;
            // The painting's origin is its centre, so each axis runs from minus half to plus half
            // its size, edges included. Only the item's centre is tested, so part of the picture
            // may reach over the edge.
            if (std::abs(x) > kPaintingSize / 2 || std::abs(y) > kPaintingSize / 2)
                c.Problem(Index("items", i) + ".position", "lies outside the painting");
        }
    }
    if (level.items.empty()) c.Problem("items", "no hidden items");
    CheckKinds(c, level.items, level.itemSprites, level.shadowSprites);

    for (size_t i = 0; i < level.dailyQuestItemList.size(); ++i) {
        const QuestSpot& s = level.dailyQuestItemList[i];
        const std::string where = Index("dailyQuestItemList", i);
        if (s.type.empty()) c.Problem(where + ".type", "is empty");
        knownLayer(where + ".layer", s.layer);
        c.Placed(where, s.placed);
    }
    // An empty name is the painting's own rescale node, which every level has.
    if (level.isFixScale && !level.fixScaleNode.empty() && !layerNames.count(level.fixScaleNode))
        c.Problem("fixScaleNode", "\"" + level.fixScaleNode + "\" is not a layer");
    if (level.tutorial) {
        const TutorialGuide& t = *level.tutorial;
        const int n = int(level.items.size());
        if (t.firstItem < 0 || t.firstItem >= n)
            c.Problem("tutorial.firstItem", std::to_string(t.firstItem) + " is not an item index");
        if (t.secondItem < 0 || t.secondItem >= n)
            c.Problem("tutorial.secondItem",
                      std::to_string(t.secondItem) + " is not an item index");
        if (t.firstItem == t.secondItem)
            c.Problem("tutorial.secondItem", "is the same item as firstItem");
        // The first levels' rules name the painting's second item (its pinch centre, the item
        // held back until the guide lets it go): it must be the guide's second item.
        const std::vector<size_t> order = level.ItemSceneOrder();
        // order[1] needs two entries. The range test is repeated so that an index already reported
        // above is not reported again and a negative one is never cast to size_t. If the scene
        // order is 1, 0, 2, then secondItem must be 0, even though items[1] is second in the file.
        if (order.size() > 1 && t.secondItem >= 0 && t.secondItem < n &&
            order[1] != size_t(t.secondItem))
            c.Problem("tutorial.secondItem",
                      "must be the painting's second item in scene order, which is items[" +
                          std::to_string(order[1]) + "]");
        c.Art("tutorial.handClick", t.handClick);
        c.Art("tutorial.handZoom", t.handZoom);
    }
    // The two sorts of piece have opposite needs: a picture must have art and may lack a label,
    // while a button must have a label and may lack art.
    auto piece = [&](const std::string& where, const ScreenPiece& p, bool button) {
        // Buttons are drawn by the game's own kit: their art is optional, checked when given.
        if (!button || !p.art.empty()) c.Art(where + ".art", p.art);
        if (button && p.label.empty()) c.Problem(where + ".label", "is empty");
    };
    if (level.startUI) {
        piece("startUI.picture", level.startUI->picture, false);
        piece("startUI.btnPlay", level.startUI->btnPlay, true);
    }
    if (level.endUI) {
        const EndScreen& e = *level.endUI;
        piece("endUI.picture1", e.picture1, false);
        piece("endUI.picture2", e.picture2, false);
        piece("endUI.smoke", e.smoke, false);
        piece("endUI.btnSkip", e.btnSkip, true);
        piece("endUI.btnActive", e.btnActive, true);
        piece("endUI.btnNext", e.btnNext, true);
        if (e.text.empty()) c.Problem("endUI.text", "is empty");
        if (e.textFull.empty()) c.Problem("endUI.textFull", "is empty");
    }
    if (level.anim) {
        // The comparison is exact and case-sensitive, so "Bounce" is reported.
        if (level.anim->motion != "bounce" && level.anim->motion != "float" &&
            level.anim->motion != "spin")
            c.Problem("anim.motion", "\"" + level.anim->motion + "\" is not bounce, float or spin");
        for (size_t p = 0; p < level.anim->props.size(); ++p)
            c.Placed(Index("anim.props", p), level.anim->props[p]);
    }
    return c.Take();
}

// Applies the same item and kind rules as a normal level, but with depth layers in place of the
// layer tree: there are no parents, and each layer is placed by its depth from the camera.
std::vector<std::string> ValidateSpecialLevelContent(const SpecialLevelContent& level,
                                                     const std::string& file, const ArtLocator& art,
                                                     ValidateOptions options) {
    Checker c(file, art, options);
    if (level.layers.size() < 4)
        c.Problem("rig.layers", std::to_string(level.layers.size()) +
                                    " depth layers, a special level needs at least 4");
    std::set<std::string> names;
    // Lower than a usable depth, so the first layer is in effect held only to the camera test.
    float lastDepth = -1e30f;
    for (size_t i = 0; i < level.layers.size(); ++i) {
        const DepthLayer& d = level.layers[i];
        const std::string where = Index("rig.layers", i);
        if (!names.insert(d.name).second) c.Problem(where + ".name", "\"" + d.name + "\" twice");
        // Depth is compared with the camera's z, so the camera looks towards larger z. A layer
        // exactly at the camera is reported too.
        if (!(d.depth > level.camera.position.z))
            c.Problem(where + ".depth", "lies behind the camera");
        // Layers must run from near to far, and equal depths are reported as well.
        if (d.depth <= lastDepth)
            c.Problem(where + ".depth", "should be farther than the layer before");
        // Updated even after a problem, so each layer is compared with the one just before it. For
        // depths 10, 30, 20, 25 only the third layer is reported.
        lastDepth = d.depth;
        c.Size(where + ".size", d.size);
        c.Position(where + ".position", d.position);
        if (d.backdrop) {
            c.Art(where + ".backdrop.art", d.backdrop->art);
            c.Size(where + ".backdrop.size", d.backdrop->size);
        }
        for (size_t p = 0; p < d.props.size(); ++p)
            c.Placed(where + Index(".props", p), d.props[p]);
    }
    for (size_t i = 0; i < level.items.size(); ++i) {
        c.Placed(Index("items", i), level.items[i].placed);
        // There is no painting to fall back on here, so an item's layer has to be among the depth
        // layers.
        if (!names.count(level.items[i].layer))
            c.Problem(Index("items", i) + ".layer",
                      "\"" + level.items[i].layer + "\" is not a depth layer");
    }
    if (level.items.empty()) c.Problem("items", "no hidden items");
    CheckKinds(c, level.items, level.itemSprites, level.shadowSprites);
    if (!(level.camera.fieldOfView > 1 && level.camera.fieldOfView < 179))
        c.Problem("camera.fieldOfView", "should be between 1 and 179 degrees");
    // Both ranges must have some width: equal bounds are reported, as are swapped ones.
    if (!(level.minX < level.maxX && level.minY < level.maxY))
        c.Problem("rig", "pan bounds are empty");
    c.Art("pinch.art", level.pinch.art);
    return c.Take();
}

// Stops at the first stage that fails: an unreadable file gives one problem, a failed parse gives
// the reader's list, and only a parsed level is tested against the rules. Correcting the parse
// errors can therefore bring up new problems. The file name is relative to contentRoot and also
// starts the messages.
std::vector<std::string> ValidateLevelFile(const std::filesystem::path& contentRoot,
                                           const std::string& file, const ArtLocator& art,
                                           ValidateOptions options) {
    std::string error;
    auto json = ReadJsonFile(contentRoot / file, file, error);
    if (!json) return {error};
    std::vector<std::string> all;
    auto level = ParseLevelContent(*json, file, error, &all);
    if (!level) return all;
    return ValidateLevelContent(*level, file, art, options);
}

// Has the same three stages as ValidateLevelFile. The caller must know that the level is special,
// because the parser is not chosen from the file's content.
std::vector<std::string> ValidateSpecialLevelFile(const std::filesystem::path& contentRoot,
                                                  const std::string& file, const ArtLocator& art,
                                                  ValidateOptions options) {
    std::string error;
    auto json = ReadJsonFile(contentRoot / file, file, error);
    if (!json) return {error};
    std::vector<std::string> all;
    auto level = ParseSpecialLevelContent(*json, file, error, &all);
    if (!level) return all;
    return ValidateSpecialLevelContent(*level, file, art, options);
}

// The level list and the catalogue must both load, or the function returns early with the problems
// so far and no level counted. Broken rules inside the list do not stop it, so the levels are
// still checked one by one.
LevelCheckSummary ValidateLevels(const std::filesystem::path& contentRoot,
                                 ValidateOptions options) {
    LevelCheckSummary out;
    // Takes the list by value and moves the strings out, so results can be passed in directly
    // without copying their text.
    auto add = [&](std::vector<std::string> more) {
        out.problems.insert(out.problems.end(), std::make_move_iterator(more.begin()),
                            std::make_move_iterator(more.end()));
    };
    const ArtLocator art = ArtLocator::ForContent(contentRoot);
    const std::string listFile = "resources/Data/LevelCollectionData.json";
    std::string error;
    auto json = ReadJsonFile(contentRoot / listFile, listFile, error);
    if (!json) {
        out.problems.push_back(error);
        return out;
    }
    std::vector<std::string> all;
    auto list = ParseLevelCollection(*json, listFile, error, &all);
    if (!list) {
        // Replaces the list instead of adding to it; nothing has been put there before this point.
        out.problems = std::move(all);
        return out;
    }
    add(ValidateLevelCollection(*list, listFile, art));

    ContentCatalogue catalogue(contentRoot);
    {
        // Its block ends right after the load, so the capture does not reach into the level checks
        // below.
        LogCapture quiet;
        if (!catalogue.LoadFile()) {
            out.problems.push_back("catalogue.json: (file): cannot be loaded");
            return out;
        }
    }
    // Reads and parses the file again, because the Validate…File functions return only problems
    // and not the level. A failure here is passed over in silence: check has already added the
    // same errors. Objects and fairness are measured for normal levels only, while hidden items
    // are counted for both kinds.
    auto countItems = [&](const std::string& file, bool special) {
        std::string e;
        auto j = ReadJsonFile(contentRoot / file, file, e);
        if (!j) return;
        if (special) {
            if (auto s = ParseSpecialLevelContent(*j, file, e)) out.items += int(s->items.size());
        } else if (auto l = ParseLevelContent(*j, file, e)) {
            out.items += int(l->items.size());
            out.objects.emplace_back(file, CountObjects(*l));
            add(CheckFairness(*l, file));
            out.fairnessChecked += int(l->items.size());
        }
    };
    auto check = [&](const LevelRecord& rec, const std::string& where, bool special) {
        std::string why;
        // The file comes from the catalogue and not from the level's name, so a level that is
        // listed but has no usable address is reported against the list and goes no further.
        auto loc = catalogue.Resolve(rec.Address(), why);
        if (!loc) {
            out.problems.push_back(listFile + ": " + where + ".name: address \"" + rec.Address() +
                                   "\" does not resolve: " + why);
            return;
        }
        add(special ? ValidateSpecialLevelFile(contentRoot, loc->file, art, options)
                    : ValidateLevelFile(contentRoot, loc->file, art, options));
        countItems(loc->file, special);
        // Counts each level whose address resolved, even if its file had problems. The conditional
        // picks the counter itself, so the increment lands in the summary.
        ++(special ? out.specials : out.levels);
    };
    for (size_t i = 0; i < list->levelDatas.size(); ++i)
        check(list->levelDatas[i], Index("levelDatas", i), false);
    if (list->specialData) check(*list->specialData, "specialData", true);
    return out;
}

}  // namespace hc::content
