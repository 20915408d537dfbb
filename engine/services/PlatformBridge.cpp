// Opening addresses through posix_spawnp: the address is one argv entry, so no character in it
// (blanks, quotes, ';', '$()') can change what runs.
#include "engine/services/PlatformBridge.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

// Hands checked addresses to an outside opener program and follows each process until it ends.
// OpenAddress validates with AddressProblem, spawns the opener and adds it to children_; Reap
// later collects the finished ones without blocking. A true from OpenAddress therefore means only
// that the opener started, and a later failure arrives through onOpenFailed. Reap runs at the end
// of a frame while openers remain, before each new spawn, during WaitForOpeners and on
// destruction.
extern char** environ;

namespace hc {
namespace {

constexpr size_t kMaxAddressLength = 8192;

// Addresses come from content and the network; a hostile one must not forge log lines.
std::string Quote(std::string_view text) {
    std::string out = "'";
    for (char c : text.substr(0, 200)) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters; the cast lets UTF-8 text through.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            // A newline becomes \x0a: four characters and the terminator, which fit in eight.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    if (text.size() > 200) out += "...";
    return out + "'";
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

}  // namespace

std::optional<std::string> LaunchIntent::GetStringExtra(std::string_view key) const {
    auto it = extras_.find(std::string(key));
    if (it == extras_.end()) return std::nullopt;
    return it->second;
}

// Does not wait: openers still running carry on after the bridge is gone.
PlatformBridge::~PlatformBridge() {
    Reap();
}

std::optional<std::string> PlatformBridge::AddressProblem(std::string_view address) {
    if (address.empty()) return "the address is empty";
    if (address.size() > kMaxAddressLength) return "the address is too long";
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "the address contains a control character";
    }
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return "the address has no scheme";
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const char c = Lower(address[i]);
        // A scheme starts with a letter; digits, '+', '-' and '.' may only follow it.
        const bool ok = (c >= 'a' && c <= 'z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return "the address has no valid scheme";
        // Stored in lower case, so "HTTPS:" passes the comparison below.
        scheme += c;
    }
    // The scheme also keeps the opener from reading the address as an option ("-...").
    if (scheme != "http" && scheme != "https" && scheme != "market")
        return "the scheme '" + scheme + "' is not allowed (only http, https and market)";
    if (colon + 1 == address.size()) return "the address has nothing after its scheme";
    return std::nullopt;
}

bool PlatformBridge::OpenAddress(std::string_view address) {
    if (auto problem = AddressProblem(address)) {
        Log::Warning("Platform: refused to open " + Quote(address) + ": " + *problem);
        return false;
    }
    Reap();
    // argv needs writable, null-terminated strings, and a string_view promises neither, so both
    // are copied.
    std::string program = opener_;
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener has nothing to read; it must not take the game's terminal input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the message uses rc and not errno.
    if (rc != 0) {
        Log::Error("Platform: cannot open " + Quote(address) + ": the opener " + Quote(program) +
                   " could not be started (" + std::strerror(rc) + ")");
        onOpenFailed.Raise(argument);
        return false;
    }
    Log::Info("Platform: opening " + Quote(address));
    // The started process has its own copy of the arguments, so the string can be moved away.
    children_.push_back(Child{pid, std::move(argument)});
    return true;
}

void PlatformBridge::Reap() {
    std::vector<std::string> failed;
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        const pid_t r = waitpid(it->pid, &status, WNOHANG);
        // Zero means still running. An interrupted call is retried at the next Reap; any other
        // error drops the entry without reporting a failure.
        if (r == 0 || (r < 0 && errno == EINTR)) {
            ++it;
            continue;
        }
        // Exit status 0 is the one success. Status 3, or death by a signal, puts the address on
        // the failed list.
        if (r == it->pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            const std::string how =
                WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                  : "was stopped by a signal";
            Log::Warning("Platform: the opener for " + Quote(it->address) + " " + how);
            failed.push_back(it->address);
        }
        it = children_.erase(it);
    }
    // After the walk: a listener may open another address.
    for (const std::string& address : failed) onOpenFailed.Raise(address);
}

bool PlatformBridge::WaitForOpeners(double seconds) {
    // The steady clock is unaffected by changes to the system time. With zero seconds, the single
    // Reap below decides the result.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Reap();
    while (!children_.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Reap();
    }
    return children_.empty();
}

void PlatformBridge::OnPhase(FramePhase phase) {
    if (phase == FramePhase::EndOfFrame && !children_.empty()) Reap();
}

}  // namespace hc
