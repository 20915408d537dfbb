// Progress carried between devices: every stored value written as one JSON document, and such a
// document read back into the store after checking all of it. The document is
//   {"format": "hidden-canvas-progress", "version": 1, "gameVersion": "...",
//    "exported": "2026-12-25T10:00:00Z",
//    "values": {"hint_qty": {"int": 3}, "Level1_TimePlay": {"float": 12.0}, ...}}
// with each value under the name of its type. Reading refuses, with one line that says why, a
// file that is not JSON, not of this game, of a newer format, with a value that is not exactly
// one int (32-bit), float (finite) or string, or with a known key holding another type than the
// game stores there (the JSON texts of the decoration and quest keys must be objects). Keys the
// game does not know are carried over unchanged.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/SettingsStore.h"

namespace hc::game {

class ProgressTransfer {
public:
    static constexpr const char* kFormat = "hidden-canvas-progress";
    static constexpr int kVersion = 1;
    // The file the settings popup exports to and imports from, in the data folder.
    static constexpr const char* kFileName = "progress-transfer.json";
    // Files larger than this are not progress of ours.
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

    // The document for `values`; floats that are not finite (no reader of ours can use one)
    // are left out and counted in `skipped`.
    static std::string ToJson(const StoredValues& values, std::string_view gameVersion,
                              std::string_view exportedAt, int* skipped = nullptr);
    // The values of a document, or nullopt with `why` filled in.
    static std::optional<StoredValues> FromJson(std::string_view text, std::string& why);

    // Writes every value of `store` to `file` (through a temporary file, so a half-written
    // export never replaces a good one). `message` gets one line either way.
    static bool Export(SettingsStore& store, const std::filesystem::path& file,
                       std::string_view gameVersion, std::string& message);
    // Replaces the whole store by the values of `file` when all of it is valid, after keeping a
    // copy of the database as `settings.db.before-import-YYYYMMDD-HHMMSS` beside it; otherwise
    // changes nothing. `message` gets one line either way.
    static bool Import(SettingsStore& store, const std::filesystem::path& file,
                       std::string& message);

    // The popup's file: kFileName in the folder of the store's database, or empty for a store
    // without one.
    static std::filesystem::path DefaultFile(SettingsStore& store);
};

}  // namespace hc::game
