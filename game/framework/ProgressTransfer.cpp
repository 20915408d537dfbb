/*
 * Carries the stored progress out to a JSON file and back in. Export reads all values from the
 * store, turns them into text and moves the finished file into place with a rename. Import keeps a
 * strict order: read the file, check the whole document in memory, set a copy of the database
 * aside, and only then replace the store. A refusal in the earlier steps therefore leaves the
 * store untouched. The checking code reports a short reason, which Import wraps into its one-line
 * message.
 */
#include "game/framework/ProgressTransfer.h"

#include <climits>
#include <cmath>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Indexed by StoredValue's variant index and by the result of StoredTypeOf, so the order must
// follow the variant's alternatives.
constexpr const char* kTypeNames[] = {"int", "float", "string"};

std::string Now(const char* format, bool utc) {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    if (utc)
        gmtime_r(&now, &t);
    else
        localtime_r(&now, &t);
    // strftime leaves the buffer unspecified when the result does not fit, so a format may expand
    // to at most 31 characters. The longer of the two used here takes 20.
    char text[32];
    std::strftime(text, sizeof text, format, &t);
    return text;
}

// Looks at the link itself, not its target, so a dangling symlink also counts as a taken name. A
// failed lookup reads as not existing.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// The JSON texts the decoration and quest screens parse as objects.
bool HoldsJsonObjectText(std::string_view key) {
    return key == KeyName(LocalStorageKey::RoomDecorSaveData) ||
           key == KeyName(LocalStorageKey::SaveGameQuestData);
}

// The value of one entry ({"int": 3}), or nullopt with `why` filled in.
std::optional<StoredValue> ValueOf(const std::string& key, const json& entry, std::string& why) {
    // Exactly one member is required before begin() is used below; an empty object would have
    // nothing to dereference.
    if (!entry.is_object() || entry.size() != 1) {
        why = "the value of '" + key + "' is not one typed value such as {\"int\": 1}";
        return std::nullopt;
    }
    const std::string& type = entry.begin().key();
    const json& v = entry.begin().value();
    if (type == "int" && v.is_number_integer()) {
        // An unsigned number is compared as uint64_t, because one above the int64_t range would
        // turn negative if read as signed and could slip under the limit. 2147483647 passes,
        // 2147483648 is refused.
        const bool fits = v.is_number_unsigned()
                              ? v.get<uint64_t>() <= uint64_t(INT_MAX)
                              : v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
        if (fits) return StoredValue(int(v.get<int64_t>()));
        why = "the value of '" + key + "' does not fit in a 32-bit integer";
        return std::nullopt;
    }
    // is_number also takes integers, so {"float": 12} is accepted. The range is tested before
    // narrowing, since converting a double beyond the float range is undefined.
    if (type == "float" && v.is_number()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max()))
            return StoredValue(float(d));
        why = "the value of '" + key + "' is not a finite 32-bit float";
        return std::nullopt;
    }
    if (type == "string" && v.is_string()) return StoredValue(v.get<std::string>());
    why = "the value of '" + key + "' is not an int, float or string as it says";
    return std::nullopt;
}
}  // namespace

std::string ProgressTransfer::ToJson(const StoredValues& values, std::string_view gameVersion,
                                     std::string_view exportedAt, int* skipped) {
    json doc;
    doc["format"] = kFormat;
    doc["version"] = kVersion;
    doc["gameVersion"] = std::string(gameVersion);
    doc["exported"] = std::string(exportedAt);
    json entries = json::object();
    int left = 0;
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) {
            entries[key] = {{"int", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            if (!std::isfinite(*f)) {
                ++left;
                continue;
            }
            // Widening to double is exact, so the value narrows back to the same float on import:
            // 0.1f is written as 0.10000000149011612.
            entries[key] = {{"float", double(*f)}};
        } else {
            entries[key] = {{"string", std::get<std::string>(value)}};
        }
    }
    doc["values"] = std::move(entries);
    if (skipped) *skipped = left;
    // Invalid UTF-8 in a stored text is written replaced rather than failing the whole export.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<StoredValues> ProgressTransfer::FromJson(std::string_view text, std::string& why) {
    // With exceptions off, malformed text comes back as a discarded value instead of throwing.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        why = "it is not valid JSON";
        return std::nullopt;
    }
    // contains must come before the lookup: operator[] on a const object has undefined behaviour
    // for an absent key.
    if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormat) {
        why = std::string("it is not a progress file of this game (no \"format\": \"") + kFormat +
              "\")";
        return std::nullopt;
    }
    const auto version = doc.find("version");
    // The type is tested before get, so a version written as 1.0 or "1" is refused here.
    if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() < 1) {
        why = "it has no valid format version";
        return std::nullopt;
    }
    if (version->get<int64_t>() > kVersion) {
        why = "it was written by a newer version of the game (format " +
              std::to_string(version->get<int64_t>()) + ", this one reads " +
              std::to_string(kVersion) + ")";
        return std::nullopt;
    }
    const auto entries = doc.find("values");
    if (entries == doc.end() || !entries->is_object()) {
        why = "it has no \"values\" object";
        return std::nullopt;
    }
    StoredValues values;
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        const std::string& key = it.key();
        if (key.empty()) {
            why = "it has a value without a key";
            return std::nullopt;
        }
        // The first bad entry ends the whole read, so a caller never gets a partial set of values.
        std::optional<StoredValue> value = ValueOf(key, it.value(), why);
        if (!value) return std::nullopt;
        // StoredTypeOf gives nullopt for a key it has no type for, and such a key may hold any of
        // the three types.
        if (const std::optional<size_t> type = StoredTypeOf(key); type && *type != value->index()) {
            why = "'" + key + "' should hold " + kTypeNames[*type] + ", not " +
                  kTypeNames[value->index()];
            return std::nullopt;
        }
        // std::get throws if the value is not a string, so this relies on StoredTypeOf listing
        // both keys as strings and the check above having run.
        if (HoldsJsonObjectText(key)) {
            const std::string& s = std::get<std::string>(*value);
            // Empty text is accepted. Malformed text parses to a discarded value, which is not an
            // object, so the same test refuses it.
            if (!s.empty() && !json::parse(s, nullptr, false).is_object()) {
                why = "'" + key + "' should hold a JSON object";
                return std::nullopt;
            }
        }
        values.emplace(key, std::move(*value));
    }
    return values;
}

bool ProgressTransfer::Export(SettingsStore& store, const fs::path& file,
                              std::string_view gameVersion, std::string& message) {
    const StoredValues values = store.All();
    int skipped = 0;
    const std::string text = ToJson(values, gameVersion, Now("%Y-%m-%dT%H:%M:%SZ", true), &skipped);
    // The temporary file sits in the same folder as the target, so the rename stays within one
    // folder and replaces the old export in one step.
    fs::path temporary = file;
    temporary += ".partial";
    {
        // The enclosing block closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing pushes buffered text out now, so that a full disk shows up in the check that
        // follows.
        out.flush();
        if (!out) {
            message = "Export failed: cannot write " + temporary.string();
            std::error_code ec;
            fs::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) {
        // The message is built first because the remove below overwrites ec.
        message = "Export failed: cannot replace " + file.string() + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    // The count leaves out skipped floats: 40 stored values with 2 skipped are reported as 38.
    message = "Exported " + std::to_string(values.size() - size_t(skipped)) + " values to " +
              file.string();
    if (skipped > 0)
        message += " (" + std::to_string(skipped) + " float values that were not numbers left out)";
    return true;
}

bool ProgressTransfer::Import(SettingsStore& store, const fs::path& file, std::string& message) {
    // Returns false so that each failed check can set the message and leave Import in one
    // statement.
    auto refuse = [&](const std::string& why) {
        message = "Import refused, nothing changed: " + file.string() + ": " + why;
        return false;
    };
    std::error_code ec;
    // The size is checked before reading, so an oversized file is never loaded into memory. A file
    // of exactly the limit is still read.
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return refuse("cannot read it (" + ec.message() + ")");
    if (size > kMaxFileBytes) return refuse("it is far too large for a progress file");
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that did not open has its fail bit set without end-of-file. An empty file gets past
    // this test and is refused by FromJson as invalid JSON.
    if (!in && !in.eof()) return refuse("cannot read it");
    std::string why;
    const std::optional<StoredValues> values = FromJson(text.str(), why);
    if (!values) return refuse(why);

    std::string keptAt;
    // A store of another kind has no database file to copy, so keptAt stays empty and the final
    // message mentions no copy.
    if (auto* sqlite = dynamic_cast<SqliteStore*>(&store)) {
        const fs::path base =
            sqlite->DatabasePath().string() + ".before-import-" + Now("%Y%m%d-%H%M%S", false);
        fs::path aside = base;
        // The stamp counts whole seconds, so a second import within the same second finds the name
        // taken and tries "-2", then "-3", and so on.
        for (int n = 2; Exists(aside); ++n) aside = base.string() + "-" + std::to_string(n);
        std::string copyError;
        // The copy must succeed before the store is touched; otherwise the old progress would be
        // lost with the replacement.
        if (!sqlite->CopyTo(aside, copyError))
            return refuse("the current progress could not be kept aside: " + copyError);
        keptAt = aside.string();
    }
    // The "nothing changed" wording of refuse relies on ReplaceAll leaving the store as it was
    // when it returns false.
    if (!store.ReplaceAll(*values)) return refuse("the store could not take the new values");
    message = "Imported " + std::to_string(values->size()) + " values from " + file.string();
    if (!keptAt.empty()) message += "; the previous progress is kept in " + keptAt;
    return true;
}

fs::path ProgressTransfer::DefaultFile(SettingsStore& store) {
    if (auto* sqlite = dynamic_cast<SqliteStore*>(&store))
        return sqlite->DatabasePath().parent_path() / kFileName;
    return {};
}

}  // namespace hc::game
