/*
 * Reads the number at the start of a text: leading whitespace is skipped, one sign is taken, then
 * digits with at most one point up to the first other character. The result is a whole int64 when
 * there is no point and the digits fit, otherwise a double.
 */
#include "platform/text/number_text.h"

#include <algorithm>
#include <limits>

namespace platform::text {
namespace {

constexpr std::string_view kBeforeNumber = " \t\n\v\f\r";

// The digits read: one whole number while it fits 64 bits, then a double.
class Digits {
public:
    void Add(int digit) {
        // The check comes before the multiplication, so whole_ * 10 + digit never exceeds the
        // int64 maximum.
        if (fits_ && whole_ <= (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            whole_ = whole_ * 10 + digit;
            return;
        }
        // At the first digit that does not fit, the whole value so far moves into the double.
        if (fits_) floating_ = static_cast<double>(whole_);
        fits_ = false;
        floating_ = floating_ * 10 + digit;
    }
    bool Fits() const { return fits_; }
    std::int64_t Whole() const { return whole_; }
    double Floating() const { return fits_ ? static_cast<double>(whole_) : floating_; }

private:
    std::int64_t whole_ = 0;
    double floating_ = 0;
    bool fits_ = true;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

LeadingNumber ReadLeadingNumber(std::string_view t) {
    // All-blank text gives npos, which min turns into the end.
    std::size_t i = std::min(t.find_first_not_of(kBeforeNumber), t.size());
    const bool negative = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    Digits digits;
    bool point = false;
    double divisor = 1;
    for (; i < t.size(); ++i) {
        if (t[i] == '.' && !point) {
            point = true;
        } else if (IsDigit(t[i])) {
            digits.Add(t[i] - '0');
            if (point) divisor *= 10;
        } else {
            break;
        }
    }
    // Text with no digits gives a whole zero: "abc" returns {true, 0, 0}.
    if (!point && digits.Fits()) return {true, negative ? -digits.Whole() : digits.Whole(), 0};
    // "12.5" reads digits 125 with divisor 10, giving 12.5.
    const double value = digits.Floating() / divisor;
    return {false, 0, negative ? -value : value};
}

}  // namespace platform::text
