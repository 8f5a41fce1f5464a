#pragma once
// The number at the start of a text, read as xBase reads it: by VAL, and by
// the table engine for the text of an N or F field.
//
//   1. Blanks, tabs, LF, vertical tabs, form feeds and CR at the start are skipped.
//   2. One "-" there makes the number negative; one "+" is skipped.
//   3. Digits follow, with at most one "." among them; the first other
//      character ends the number and nothing behind it is looked at. There
//      is no exponent ("1e3" is 1), no thousands separator ("1,000.50" is 1),
//      no hexadecimal ("0x10" is 0), no "inf" or "nan" (both 0).
//   4. The digits read, taken as one whole number, divided by 10 to the
//      power of the digits after the "."; no digit at all reads 0.
//
// The value is a whole number when no "." was read (and its digits fit 64
// bits), else a double: the division of step 4 in double precision.

#include <cstdint>
#include <string_view>

namespace platform::text {

struct LeadingNumber {
    bool whole = true;
    std::int64_t integer = 0;  // when whole
    double floating = 0;       // when not whole
};

LeadingNumber ReadLeadingNumber(std::string_view text);

}  // namespace platform::text
