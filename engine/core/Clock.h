// The calendar: today's local date and the Unix time of local midnight, through the C library's
// local time so the device's UTC offset (and daylight saving) is respected. Tests inject a
// fixed clock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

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
    // Unix seconds of the start of `date` in local time; nullopt for a date that does not exist
    // (month 13, 30 February).
    static std::optional<int64_t> LocalMidnightOfDate(LocalDate date);
};

class SystemClock final : public Clock {
public:
    int64_t NowUnix() const override;
};

// Another clock moved by a fixed number of seconds: the player's own time of day on another
// date, for testers who start the game on a chosen day.
class ShiftedClock final : public Clock {
public:
    ShiftedClock(std::shared_ptr<Clock> base, int64_t offsetSeconds)
        : base_(std::move(base)), offset_(offsetSeconds) {}
    // The base clock moved so that its local date reads `date` now, at the same time of day.
    static std::shared_ptr<ShiftedClock> OnDate(std::shared_ptr<Clock> base, LocalDate date);
    int64_t NowUnix() const override { return base_->NowUnix() + offset_; }

private:
    std::shared_ptr<Clock> base_;
    int64_t offset_;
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
