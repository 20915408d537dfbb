// Log sink: one mutex guards the capture list and stderr so lines from threads never interleave.
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace hc {
namespace {
// Function-local statics are built on first use, so logging also works during static
// initialization of other files.
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> c;
    return c;
}
LogLevel gMinimum = LogLevel::Info;
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

// The lock is held for the whole call, so a capture can't be destroyed while the loop uses it.
// Every capture gets the message whatever the minimum level, and one quiet capture is enough to
// keep it off stderr.
void Log::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(LogMutex());
    bool quiet = false;
    for (LogCapture* c : Captures()) {
        c->Add(level, message);
        quiet = quiet || c->quiet_;
    }
    if (!quiet && level >= gMinimum) {
        // A string_view need not end in a null character, hence the explicit length.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
    }
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(LogMutex());
    gMinimum = level;
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
    std::lock_guard lock(LogMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(LogMutex());
    auto& c = Captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

// Runs with the log mutex already held by Write; the mutex isn't recursive, so locking here would
// deadlock.
void LogCapture::Add(LogLevel level, std::string_view message) {
    entries_.push_back({level, std::string(message)});
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on logging.
std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(LogMutex());
    return entries_;
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    std::lock_guard lock(LogMutex());
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level >= level && e.message.find(text) != std::string::npos;
    });
}

// Matches the level exactly, unlike Contains, which also accepts higher levels.
size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(LogMutex());
    return size_t(std::count_if(entries_.begin(), entries_.end(),
                                [&](const LogEntry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(LogMutex());
    entries_.clear();
}

}  // namespace hc
