// Address resolution for the content loader; the catalogue format is described in
// ContentCatalogue.h.
#include "engine/assets/ContentCatalogue.h"

#include "engine/assets/AssetPath.h"
#include "engine/assets/DataAssets.h"
#include "engine/core/Log.h"

namespace hc {

namespace {
// AddKind refuses patterns without this token, and it is what fills kinds_, so Resolve can replace
// the token without testing whether find succeeded.
constexpr std::string_view kPlaceholder = "{address}";
}

void ContentCatalogue::Reset(std::filesystem::path root) {
    root_ = std::move(root);
    entries_.clear();
    kinds_.clear();
}

bool ContentCatalogue::LoadFile(std::string_view fileName) {
    auto full = JoinUnderRoot(root_, fileName, "Content catalogue");
    if (!full) return false;
    std::string error;
    auto text = ReadWholeFile(*full, error);
    if (!text) {
        // ReadWholeFile only fills in the error text, so it is logged here; JoinUnderRoot has
        // already logged its own refusal.
        Log::Error("Content catalogue " + full->string() + " " + error);
        return false;
    }
    auto json = ParseJson(*text, full->string());
    if (!json) return false;
    return Load(*json, full->string());
}

// Adds to what is already held; Reset is what clears it. Both sections are optional, so an empty
// object returns true and adds nothing. A bad item clears allGood and the loop moves on, so one
// mistake does not hide the rest.
bool ContentCatalogue::Load(const nlohmann::json& catalogue, std::string_view name) {
    const std::string where(name);
    if (!catalogue.is_object()) {
        Log::Error(where + ": a content catalogue should be an object, found " +
                   DescribeJsonType(catalogue));
        return false;
    }
    bool allGood = true;
    if (auto it = catalogue.find("entries"); it != catalogue.end()) {
        if (!it->is_object()) {
            Log::Error(where + ": entries should be an object, found " + DescribeJsonType(*it));
            allGood = false;
        } else {
            for (auto& [address, value] : it->items()) {
                FieldReader r(value, where, "entries." + address);
                std::string kind = r.String("kind");
                std::string file = r.String("file");
                // The address is the JSON key rather than a field, so reading kind and file does
                // not cover it. It is judged only when both fields were read without a problem.
                if (r.ok() && !IsValidAddress(address)) {
                    r.Fail("is not a valid address (use letters, digits, '_' and '-')");
                }
                if (!r.ok()) {
                    allGood = false;
                    continue;
                }
                // A file that would leave the root is kept: resolving the address reports it.
                Add(address, std::move(kind), std::move(file));
            }
        }
    }
    if (auto it = catalogue.find("kinds"); it != catalogue.end()) {
        if (!it->is_array()) {
            Log::Error(where + ": kinds should be an array, found " + DescribeJsonType(*it));
            allGood = false;
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                FieldReader r((*it)[i], where, "kinds[" + std::to_string(i) + "]");
                std::string kind = r.String("kind");
                std::string prefix = r.String("prefix");
                std::string files = r.String("files");
                if (!r.ok()) {
                    allGood = false;
                    continue;
                }
                if (files.find(kPlaceholder) == std::string::npos) {
                    r.Fail("files", "should contain {address}");
                    allGood = false;
                    continue;
                }
                AddKind(std::move(kind), std::move(prefix), std::move(files));
            }
        }
    }
    return allGood;
}

void ContentCatalogue::Add(std::string address, std::string kind, std::string file) {
    // Assigning through operator[] lets a later entry for the same address replace the earlier
    // one. The address and file are stored unchecked; Resolve checks both on each lookup.
    entries_[std::move(address)] = Entry{std::move(kind), std::move(file)};
}

bool ContentCatalogue::AddKind(std::string kind, std::string prefix, std::string files) {
    // An empty prefix would match every valid address and turn the kind into a catch-all.
    if (files.find(kPlaceholder) == std::string::npos || prefix.empty()) {
        Log::Error("Content kind '" + kind + "' needs a prefix and a file pattern with {address}");
        return false;
    }
    kinds_.push_back(Kind{std::move(kind), std::move(prefix), std::move(files)});
    return true;
}

std::optional<CatalogueLocation> ContentCatalogue::Resolve(std::string_view address,
                                                           std::string& error) const {
    // Checked before the lookups, so the messages further down can include the address without
    // escaping it.
    if (!IsValidAddress(address)) {
        error = "the address " + QuoteForLog(address) +
                " is not valid (use letters, digits, '_' and '-')";
        return std::nullopt;
    }
    CatalogueLocation where;
    // An explicit entry wins over any prefix. The map's std::less<> comparator lets find take the
    // string_view without building a string.
    if (auto it = entries_.find(address); it != entries_.end()) {
        where.kind = it->second.kind;
        where.file = it->second.file;
    } else {
        const Kind* best = nullptr;
        for (const Kind& k : kinds_) {
            // The address must be longer than the prefix, so "Level" alone does not match the
            // prefix "Level". With prefixes "Level" and "LevelBonus", "LevelBonus3" goes to the
            // second. The strict comparison of lengths means that between equal prefixes the one
            // added first is kept.
            if (address.size() > k.prefix.size() && address.starts_with(k.prefix) &&
                (!best || k.prefix.size() > best->prefix.size()))
                best = &k;
        }
        if (!best) {
            error = "unknown address '" + std::string(address) +
                    "' (not in the catalogue and no kind's prefix matches)";
            return std::nullopt;
        }
        where.kind = best->kind;
        where.file = best->files;
        // For "levels/{address}.json" the token is found at 7 and its 9 characters give way to the
        // address, so "Level12" yields "levels/Level12.json". Only the first token is replaced.
        const size_t at = where.file.find(kPlaceholder);
        where.file.replace(at, kPlaceholder.size(), address);
    }
    // Covers both branches, since neither Add nor AddKind examines the path. It has to run after
    // the substitution and before the join with root_.
    if (auto problem = RelativePathProblem(where.file)) {
        error = "the catalogue names the file " + QuoteForLog(where.file) + " for '" +
                std::string(address) + "', which is refused: " + *problem;
        return std::nullopt;
    }
    where.fullPath = root_ / where.file;
    return where;
}

}  // namespace hc
