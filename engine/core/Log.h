// The engine's log: levelled messages to stderr, and a capture that tests use to assert on
// what was reported. Safe to call from any thread (the content loader logs from its worker).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogEntry {
    LogLevel level;
    std::string message;
};

namespace Log {
void Write(LogLevel level, std::string_view message);
inline void Debug(std::string_view m) {
    Write(LogLevel::Debug, m);
}
inline void Info(std::string_view m) {
    Write(LogLevel::Info, m);
}
inline void Warning(std::string_view m) {
    Write(LogLevel::Warning, m);
}
inline void Error(std::string_view m) {
    Write(LogLevel::Error, m);
}

// Messages below this level are dropped before they reach stderr (captures still see them).
void SetMinimumLevel(LogLevel level);
}  // namespace Log

// While alive, records every message written (from any thread). Captures nest; each sees all.
// `quiet` keeps the captured messages off stderr.
class LogCapture {
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    // True when some message at `level` or above contains `text`.
    bool Contains(std::string_view text, LogLevel level = LogLevel::Debug) const;
    size_t Count(LogLevel level) const;
    void Clear();

private:
    friend void Log::Write(LogLevel, std::string_view);
    void Add(LogLevel level, std::string_view message);
    bool quiet_;
    mutable std::vector<LogEntry> entries_;
};

}  // namespace hc
