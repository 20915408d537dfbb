// The calendar: today's local date and the Unix time of local midnight, through the C library's
// local time so the device's UTC offset (and daylight saving) is respected. Tests inject a
// fixed clock.
#pragma once

#include <cstdint>
#include <memory>

namespace hc {

struct LocalDate {
    int year = 1970, month = 1, day = 1;
    friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t NowUnix() const = 0;
    virtual LocalDate Today() const;
    // Unix seconds at the start of today's local calendar day.
    virtual int64_t LocalMidnightUnix() const;

    // Conversions through the C library's local time zone.
    static LocalDate LocalDateOf(int64_t unixSeconds);
    static int64_t LocalMidnightOf(int64_t unixSeconds);
};

class SystemClock final : public Clock {
public:
    int64_t NowUnix() const override;
};

// A clock standing still at a given instant until moved; for tests and replays.
class FixedClock final : public Clock {
public:
    explicit FixedClock(int64_t unixSeconds) : now_(unixSeconds) {}
    int64_t NowUnix() const override { return now_; }
    void Set(int64_t unixSeconds) { now_ = unixSeconds; }
    void Advance(int64_t seconds) { now_ += seconds; }

private:
    int64_t now_;
};

}  // namespace hc
