#include "engine/core/Clock.h"

#include <ctime>

namespace hc {

LocalDate Clock::Today() const { return LocalDateOf(NowUnix()); }
int64_t Clock::LocalMidnightUnix() const { return LocalMidnightOf(NowUnix()); }

LocalDate Clock::LocalDateOf(int64_t unixSeconds) {
    const time_t t = time_t(unixSeconds);
    struct tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int64_t Clock::LocalMidnightOf(int64_t unixSeconds) {
    const time_t t = time_t(unixSeconds);
    struct tm local{};
    localtime_r(&t, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;  // let mktime decide whether midnight was in daylight time
    return int64_t(mktime(&local));
}

int64_t SystemClock::NowUnix() const { return int64_t(std::time(nullptr)); }

}  // namespace hc
