/*
 * Provides the system clock behind the Clock seam and the switch that replaces it. The local time
 * comes from the thread-safe localtime variant of each platform.
 */
#include "platform/clock/clock.h"

#include <chrono>
#include <ctime>

namespace platform {
namespace {

std::tm LocalTime(std::time_t when) {
    std::tm t{};
#ifdef _WIN32
    localtime_s(&t, &when);
#else
    localtime_r(&when, &t);
#endif
    return t;
}

class SystemClock : public Clock {
public:
    Date today() const override {
        const std::tm t = LocalTime(std::time(nullptr));
        // tm counts years from 1900 and months from 0, so both are shifted.
        return Date{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
    }

    double secondsSinceMidnight() const override {
        using namespace std::chrono;
        const auto now = system_clock::now();
        const std::tm t = LocalTime(system_clock::to_time_t(now));
        const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
        // The fields and the milliseconds come from one time point: 13:05:07 with 250 ms gives
        // 47107.25.
        return t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec + static_cast<double>(ms) / 1000.0;
    }
};

SystemClock systemClock;
Clock* current = &systemClock;

}  // namespace

Clock& clock() { return *current; }

void setClock(Clock* replacement) { current = replacement ? replacement : &systemClock; }

}  // namespace platform
