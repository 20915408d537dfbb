// Where the game's content folder is at run time. A build (or install) folder carries its own
// copy, `content/` beside the executable, so the game runs without the source tree; a run from
// elsewhere falls back to the source tree's content/, and --content-dir overrides both.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hc {
class Engine;
}

namespace hc::content {

// The folder holding the running executable; empty when it cannot be told.
std::filesystem::path ExecutableDir();

// A content folder has its catalogue.json.
bool IsContentDir(const std::filesystem::path& dir);

// `requested` when given (it must be a content folder, else nullopt and `error` says why);
// otherwise <executable dir>/content, else the source tree's content/. Nullopt with `error`
// when none of them is a content folder.
std::optional<std::filesystem::path> FindContentDir(std::string_view requested, std::string& error);
// The same search with an explicit executable folder, for tests.
std::optional<std::filesystem::path> FindContentDir(std::string_view requested,
                                                    const std::filesystem::path& executableDir,
                                                    const std::filesystem::path& sourceContent,
                                                    std::string& error);

// Points the engine's readers at `dir`: data assets and sprites by resource path read
// <dir>/resources, and the content loader resolves addresses through <dir>/catalogue.json.
void UseContentDir(Engine& engine, const std::filesystem::path& dir);

}  // namespace hc::content
