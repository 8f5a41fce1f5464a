#pragma once
// The progress meter's rule, shared by every window toolkit.

#include <cstdint>

namespace window {

// 100 x value / range as a whole percentage, rounded down and held within
// 0..100; a range of 0 gives 0 (the toolkit's division by zero gives 0).
int MeterPercent(std::int64_t value, std::int64_t range);

}  // namespace window
