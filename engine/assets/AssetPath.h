// Checks for the names content arrives under: resource paths ("Data/LevelCollectionData"),
// catalogue file paths ("levels/Level12.json") and addresses ("Level12"). Content files and
// catalogues are outside input, so a name is checked before it is joined to a root folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hc {

// Why `path` may not be used as a path relative to a root, or nullopt when it may. Refused:
// empty paths, absolute paths, backslashes, NUL and other control characters, and empty, "."
// or ".." components — anything that could name a file outside the root.
std::optional<std::string> RelativePathProblem(std::string_view path);

// `root / path` when `path` passes RelativePathProblem; otherwise logs
// "<what>: <problem>" and returns nullopt.
std::optional<std::filesystem::path> JoinUnderRoot(const std::filesystem::path& root,
                                                   std::string_view path, std::string_view what);

// Addresses are plain names: one or more of [A-Za-z0-9_-], at most 128 characters.
bool IsValidAddress(std::string_view address);

// Reads a whole file; nullopt (and `error` set) when it cannot be opened or read. Files larger
// than `maxBytes` are refused rather than read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string& error,
                                         size_t maxBytes = size_t(256) << 20);

// Quotes a name for a log line, showing control characters as escapes so a hostile name cannot
// forge log lines.
std::string QuoteForLog(std::string_view text);

}  // namespace hc
