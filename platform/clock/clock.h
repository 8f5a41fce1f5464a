#pragma once
// Today's date and the local time of day, behind a seam so that tests can
// stand the clock on any day and second (midnight, long runs).

#include <compare>

namespace platform {

// A calendar day, or the empty date (all zero).
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;

    bool empty() const { return year == 0 && month == 0 && day == 0; }
    auto operator<=>(const Date&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Today's date by the local clock.
    virtual Date today() const = 0;
    // The local time of day in seconds, with a fraction: 0 up to just below 86400.
    virtual double secondsSinceMidnight() const = 0;
};

// The process-wide clock: the system clock unless a test has set another.
Clock& clock();
// Replaces the process-wide clock; nullptr restores the system clock.
// The caller keeps ownership and must outlive its use.
void setClock(Clock* replacement);

// A clock that tests stand where they want.
class FakeClock : public Clock {
public:
    Date date{2010, 1, 5};
    double seconds = 0;

    Date today() const override { return date; }
    double secondsSinceMidnight() const override { return seconds; }
};

}  // namespace platform
