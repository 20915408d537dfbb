// levelgen [--recipes DIR] [--out DIR] [--emoji DIR]: reads content/recipes/Level<N>.json and
// LevelSpecial.json and writes levels/, art/levels/, art/ui/ and the level list under --out
// (the content folder by default). The same recipes always give the same bytes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/BuildPaths.h"
#include "tools/levelgen/Gen.h"

namespace fs = std::filesystem;
using levelgen::Json;

namespace {

// Returns the exit code 2 so that main can return the call directly; 1 is kept for runs that
// started and failed.
int Usage() {
    std::fprintf(stderr, "usage: levelgen [--recipes DIR] [--out DIR] [--emoji DIR]\n");
    return 2;
}

// Parsing runs without exceptions. A file that can't be opened leaves the text empty, which parses
// as discarded, so it is reported here like malformed JSON.
bool ReadRecipe(const fs::path& path, Json& out) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    out = Json::parse(ss.str(), nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        std::fprintf(stderr, "levelgen: %s: not a JSON object\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path content = fs::path(hc::SourceDir()) / "content";
    fs::path recipes, out;
    fs::path emoji = fs::path(hc::ArtDir()) / "@twemoji" / "svg";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Every option takes a value, so a last argument with nothing after it is refused,
        // whatever it is. Past this check argv[++i] is in range.
        if (i + 1 >= argc) return Usage();
        if (a == "--recipes")
            recipes = argv[++i];
        else if (a == "--out")
            out = argv[++i];
        else if (a == "--emoji")
            emoji = argv[++i];
        else
            return Usage();
    }
    if (recipes.empty()) recipes = content / "recipes";
    if (out.empty()) out = content;

    std::vector<std::pair<int, Json>> levels;
    Json special;
    bool haveSpecial = false, ok = true;
    std::error_code ec;
    // With the error code a folder that can't be opened gives an empty loop instead of an
    // exception; ec is looked at after the loop.
    for (const auto& e : fs::directory_iterator(recipes, ec)) {
        const std::string stem = e.path().stem().string();
        if (e.path().extension() != ".json") continue;
        Json r;
        if (!ReadRecipe(e.path(), r)) {
            // Reading goes on after a bad recipe so that one run names them all; ok then stops the
            // writing.
            ok = false;
            continue;
        }
        if (stem == "LevelSpecial") {
            special = r;
            haveSpecial = true;
        } else {
            // The number comes from the recipe's "level" field, not the file name, and counts as 0
            // when absent.
            levels.push_back({r.value("level", 0), r});
        }
    }
    if (ec) {
        std::fprintf(stderr, "levelgen: cannot read %s: %s\n", recipes.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    // Directory order is unspecified, so the numeric sort fixes the order of generation and of the
    // level list: 2 comes before 10, which a sort by name would reverse.
    std::sort(levels.begin(), levels.end(), [](auto& a, auto& b) { return a.first < b.first; });

    levelgen::Output result;
    std::vector<Json> ordered;
    for (auto& [n, r] : levels) {
        levelgen::GenerateLevel(r, emoji.string(), result);
        ordered.push_back(r);
    }
    if (haveSpecial) levelgen::GenerateSpecial(special, emoji.string(), result);
    levelgen::GenerateLevelList(ordered, haveSpecial ? &special : nullptr, result);
    for (const std::string& e : result.errors) std::fprintf(stderr, "%s\n", e.c_str());
    // Files are held in memory up to here, so a failed recipe or generator error leaves the output
    // folder untouched.
    if (!result.errors.empty() || !ok) return 1;

    for (const auto& [rel, bytes] : result.files) {
        const fs::path file = out / rel;
        // The error code isn't checked here: without the folder the stream can't open, and the
        // test after the write reports it.
        fs::create_directories(file.parent_path(), ec);
        // Binary mode prevents newline translation, which would make the bytes differ between
        // platforms.
        std::ofstream o(file, std::ios::binary | std::ios::trunc);
        o.write(bytes.data(), std::streamsize(bytes.size()));
        if (!o) {
            std::fprintf(stderr, "levelgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    std::printf("levelgen: %zu levels%s, %zu files\n", levels.size(),
                haveSpecial ? " and the special level" : "", result.files.size());
    return 0;
}
