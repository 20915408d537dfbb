// Name checks for content paths and addresses; see AssetPath.h.
#include "engine/assets/AssetPath.h"

#include <cstdio>
#include <fstream>

#include "engine/core/Log.h"

namespace hc {

std::optional<std::string> RelativePathProblem(std::string_view path) {
    if (path.empty()) return "the path is empty";
    if (path.front() == '/') return "absolute paths are not allowed";
    for (char c : path) {
        if (c == '\0') return "the path contains a NUL character";
        if (c == '\\') return "backslashes are not allowed (use '/')";
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would
        // otherwise be negative and be refused as less than 0x20.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "the path contains a control character";
    }
    size_t start = 0;
    // The bound is <= so that a trailing slash is noticed. For "a/" the second pass starts at 2,
    // equal to the size, finds an empty part and refuses the path; with < it would be accepted.
    // For "a/b" start ends at 4 and the loop stops.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty()) return "the path has an empty component";
        if (part == "..") return "'..' would leave the root folder";
        if (part == ".") return "'.' components are not allowed";
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> JoinUnderRoot(const std::filesystem::path& root,
                                                   std::string_view path, std::string_view what) {
    if (auto problem = RelativePathProblem(path)) {
        Log::Error(std::string(what) + ": refused path " + QuoteForLog(path) + ": " + *problem);
        return std::nullopt;
    }
    // The join relies on the check above: operator/ drops the left side when the right side is an
    // absolute path, so root would be lost.
    return root / std::filesystem::path(std::string(path));
}

bool IsValidAddress(std::string_view address) {
    if (address.empty() || address.size() > 128) return false;
    for (char c : address) {
        // With no '/', '.' or braces allowed, an address put into a kind's file pattern cannot add
        // path components of its own.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string& error,
                                         size_t maxBytes) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "is a folder, not a file";
        return std::nullopt;
    }
    // A device or pipe could read forever or block.
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
        error = "is not a regular file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::filesystem::exists(file, ec) ? "cannot be opened" : "does not exist";
        return std::nullopt;
    }
    std::string text;
    char buffer[64 * 1024];
    // The last, short read sets eofbit and failbit, which ends the loop, but gcount still gives
    // the bytes that arrived. A file of 102400 bytes takes two passes, 65536 and then 36864.
    while (in) {
        in.read(buffer, sizeof buffer);
        const auto got = static_cast<size_t>(in.gcount());
        // Tested before appending, so text never exceeds maxBytes; a file of exactly maxBytes is
        // accepted.
        if (text.size() + got > maxBytes) {
            error = "is larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        text.append(buffer, got);
    }
    // Reaching the end of the file does not set badbit, so this catches real I/O errors and keeps
    // partial text from being returned.
    if (in.bad()) {
        error = "could not be read";
        return std::nullopt;
    }
    return text;
}

std::string QuoteForLog(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char esc[8];
            // A newline becomes the four characters \x0a, which fit in esc with their terminator.
            std::snprintf(esc, sizeof esc, "\\x%02x", u);
            out += esc;
        } else if (c == '\'') {
            out += "\\'";
        } else {
            out += c;
        }
    }
    out += "'";
    return out;
}

}  // namespace hc
