#include "platform/window/meter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace window {

int MeterPercent(std::int64_t value, std::int64_t range) {
    if (range == 0) return 0;
    // Exact in whole numbers while 100 x value fits in 64 bits, which holds
    // for any real count; truncation equals rounding down wherever the
    // result is not clamped to 0.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 100;
    if (value > -kLimit && value < kLimit) {
        return static_cast<int>(std::clamp<std::int64_t>(value * 100 / range, 0, 100));
    }
    const long double share = std::floor(static_cast<long double>(value) * 100 / range);
    return static_cast<int>(std::clamp<long double>(share, 0, 100));
}

}  // namespace window
