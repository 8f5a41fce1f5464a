#include "platform/clock/clock.h"

#include <chrono>
#include <ctime>

namespace platform {
namespace {

class SystemClock : public Clock {
public:
    Date today() const override {
        const std::tm t = Local();
        return Date{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
    }

    double secondsSinceMidnight() const override {
        using namespace std::chrono;
        const auto now = system_clock::now();
        const std::time_t whole = system_clock::to_time_t(now);
        std::tm t{};
        localtime_r(&whole, &t);
        const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
        return t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec + static_cast<double>(ms) / 1000.0;
    }

private:
    static std::tm Local() {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        return t;
    }
};

SystemClock systemClock;
Clock* current = &systemClock;

}  // namespace

Clock& clock() { return *current; }

void setClock(Clock* replacement) { current = replacement ? replacement : &systemClock; }

}  // namespace platform
