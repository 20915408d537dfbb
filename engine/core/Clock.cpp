/*
 * Converts between Unix seconds and local calendar dates with localtime_r and mktime, so results
 * follow the process's time zone. The instance methods pass the virtual NowUnix to the static
 * conversions, which lets a shifted or fixed clock reuse them unchanged.
 */
#include "engine/core/Clock.h"

#include <ctime>

namespace hc {

LocalDate Clock::Today() const {
    return LocalDateOf(NowUnix());
}
int64_t Clock::LocalMidnightUnix() const {
    return LocalMidnightOf(NowUnix());
}

LocalDate Clock::LocalDateOf(int64_t unixSeconds) {
    const time_t t = time_t(unixSeconds);
    struct tm local {};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int64_t Clock::LocalMidnightOf(int64_t unixSeconds) {
    const time_t t = time_t(unixSeconds);
    struct tm local {};
    localtime_r(&t, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;  // let mktime decide whether midnight was in daylight time
    return int64_t(mktime(&local));
}

std::optional<int64_t> Clock::LocalMidnightOfDate(LocalDate date) {
    struct tm local {};
    local.tm_year = date.year - 1900;
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_isdst = -1;
    const time_t t = mktime(&local);
    // mktime normalises impossible dates instead of refusing them: 30 February 2023 becomes 2
    // March, so the round trip differs and gives nullopt.
    if (t == time_t(-1) || LocalDateOf(int64_t(t)) != date) return std::nullopt;
    return LocalMidnightOf(int64_t(t));
}

std::shared_ptr<ShiftedClock> ShiftedClock::OnDate(std::shared_ptr<Clock> base, LocalDate date) {
    const auto midnight = LocalMidnightOfDate(date);
    if (!midnight || !base) return nullptr;
    const int64_t now = base->NowUnix();
    // Midnight to midnight: from 1 May 15:00 to 3 May the offset is 172800 seconds, which reads
    // 15:00 on 3 May.
    return std::make_shared<ShiftedClock>(base, *midnight - LocalMidnightOf(now));
}

int64_t SystemClock::NowUnix() const {
    return int64_t(std::time(nullptr));
}

}  // namespace hc
