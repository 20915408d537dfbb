// The content catalogue: which file under the content root holds the content at an address
// ("Level12", "Room3"), and what kind of content it is.
//
// The catalogue file (catalogue.json at the content root) lists addresses explicitly and names
// kinds with a fallback rule:
//   {
//     "entries": { "Room3": { "kind": "room", "file": "rooms/room_three.json" } },
//     "kinds":   [ { "kind": "level", "prefix": "Level", "files": "levels/{address}.json" } ]
//   }
// An address listed in "entries" uses its file. Any other address that starts with a kind's
// prefix (and has at least one more character) belongs to that kind, and its file is the kind's
// pattern with {address} replaced by the whole address: "Level12" -> "levels/Level12.json".
// When several prefixes match, the longest wins. Files are relative to the content root and may
// not leave it; addresses are [A-Za-z0-9_-] only.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

struct CatalogueLocation {
    std::string kind;
    std::string file;                // relative to the content root, as the catalogue names it
    std::filesystem::path fullPath;  // root / file
};

class ContentCatalogue {
public:
    ContentCatalogue() = default;
    explicit ContentCatalogue(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    // Forgets every entry and kind and uses `root` from now on.
    void Reset(std::filesystem::path root);

    // Adds the entries and kinds of <root>/<fileName>. False (and one log line per problem)
    // when the file is missing or malformed; the valid parts are kept.
    bool LoadFile(std::string_view fileName = "catalogue.json");
    bool Load(const nlohmann::json& catalogue, std::string_view name);

    void Add(std::string address, std::string kind, std::string file);
    // `files` must contain "{address}".
    bool AddKind(std::string kind, std::string prefix, std::string files);

    // Where the content at `address` lives; nullopt with `error` set (not logged) when the
    // address is malformed or unknown, or its file would leave the content root.
    std::optional<CatalogueLocation> Resolve(std::string_view address, std::string& error) const;

    bool Contains(std::string_view address) const {
        return entries_.count(std::string(address)) > 0;
    }

private:
    struct Entry {
        std::string kind;
        std::string file;
    };
    struct Kind {
        std::string kind;
        std::string prefix;
        std::string files;
    };
    std::filesystem::path root_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<Kind> kinds_;
};

}  // namespace hc
