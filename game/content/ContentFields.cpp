// Field readers and the problem collector shared by the room, map, table and sound formats.
#include "game/content/ContentFields.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/vector/VectorArt.h"

namespace hc::content {

// Splits at the first space after the file name: "a.json: scale should be positive" becomes
// "a.json: scale: should be positive", and "a.json: the file is empty" becomes "a.json: (file): is
// empty". Text that does not fit this shape comes back unchanged.
std::string FieldProblem(const std::string& error, const std::string& file) {
    const std::string prefix = file + ": ";
    if (error.rfind(prefix, 0) != 0) return error;
    std::string rest = error.substr(prefix.size());
    if (rest.rfind("the file ", 0) == 0) return prefix + "(file): " + rest.substr(9);
    const size_t space = rest.find(' ');
    if (space == std::string::npos) return error;
    return prefix + rest.substr(0, space) + ": " + rest.substr(space + 1);
}

Vec2 ReadVec2Field(FieldReader& r, std::string_view key, Vec2 fallback, bool required) {
    if (!r.Has(key)) {
        if (required) r.Fail(key, "is missing");
        return fallback;
    }
    // The reader records errors and carries on, so a grown count is how a failed read shows.
    // Returning then avoids a second complaint about the length of a list that was never read.
    const size_t before = r.errorCount();
    std::vector<float> v = r.FloatList(key);
    if (r.errorCount() != before) return fallback;
    if (v.size() != 2) {
        r.Fail(key, "should be [x, y]");
        return fallback;
    }
    return {v[0], v[1]};
}

Color ReadColorField(FieldReader& r, std::string_view key, Color fallback) {
    if (!r.Has(key)) return fallback;
    const size_t before = r.errorCount();
    const std::string text = r.String(key);
    if (r.errorCount() != before) return fallback;
    auto c = ParseHexColor(text);
    if (!c) {
        r.Fail(key, "should be a colour #RRGGBB or #RRGGBBAA, found \"" + text + "\"");
        return fallback;
    }
    return *c;
}

PlacedArt ReadPlacedArt(FieldReader& r) {
    PlacedArt p;
    const size_t before = r.errorCount();
    p.art = r.String("art");
    // The position is the only part of these numbers and colours that must be given; the others
    // have defaults.
    p.position = ReadVec2Field(r, "position", {0, 0}, true);
    p.scale = r.FloatOr("scale", 1);
    p.rotation = r.FloatOr("rotation", 0);
    p.tint = ReadColorField(r, "tint", {1, 1, 1, 1});
    p.sortingOrder = r.IntOr("sortingOrder", 0);
    // Written as !(scale > 0) so that NaN fails as well as zero and negatives. It is skipped after
    // an earlier error, when the value may be only a fallback.
    if (r.errorCount() == before && !(p.scale > 0)) r.Fail("scale", "should be positive");
    return p;
}

std::vector<PlacedArt> ReadPlacedArtList(FieldReader& r, std::string_view key) {
    std::vector<PlacedArt> out;
    if (!r.Has(key)) return out;
    const size_t n = r.ArraySize(key);
    for (size_t i = 0; i < n; ++i) {
        FieldReader e = r.Element(key, i);
        // A picture with errors is kept too, so positions in the result match those in the file.
        out.push_back(ReadPlacedArt(e));
    }
    return out;
}

std::string IndexedField(std::string_view key, size_t i) {
    return std::string(key) + "[" + std::to_string(i) + "]";
}

void ProblemList::Problem(const std::string& field, const std::string& what) {
    problems_.push_back(file_ + ": " + field + ": " + what);
}

// Keeps a verdict per reference, where an empty one means nothing was wrong. A picture used by ten
// fields is looked at once, but if it is bad each of the ten fields gets its line.
void ProblemList::Art(const std::string& field, const std::string& ref) {
    if (ref.empty()) {
        Problem(field, "no art file given");
        return;
    }
    auto path = art_.Resolve(ref);
    if (!path) {
        Problem(field, "\"" + ref + "\" is not an allowed art path");
        return;
    }
    auto known = seen_.find(ref);
    std::string verdict;
    if (known != seen_.end()) {
        verdict = known->second;
    } else {
        std::error_code ec;
        // The comparison is case-sensitive, so "a.SVG" counts as neither format.
        const std::string ext = path->extension().string();
        if (!std::filesystem::is_regular_file(*path, ec)) {
            verdict = "art file \"" + ref + "\" does not exist";
        } else if (ext != ".svg" && ext != ".png") {
            verdict = "art file \"" + ref + "\" is neither SVG nor PNG";
        } else if (importArt_) {
            LogCapture quiet;  // our line says it; the importer's would repeat it
            if (ext == ".svg") {
                auto a = vector::VectorArt::FromFile(path->string());
                if (!a.Ok()) verdict = "art file \"" + ref + "\" does not import: " + a.Error();
            } else if (!Sprite::FromFile(*path)) {
                verdict = "art file \"" + ref + "\" does not load as a PNG";
            }
        }
        seen_.emplace(ref, verdict);
    }
    if (!verdict.empty()) Problem(field, verdict);
}

}  // namespace hc::content
