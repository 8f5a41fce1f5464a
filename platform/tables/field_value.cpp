#include "platform/tables/field_value.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/tables/bytes.h"
#include "platform/tables/text.h"

namespace tables::detail {
namespace {

// Storage by type letter:
//   C  text, blank filled              N, F  number as text, right-aligned
//   D  YYYYMMDD, blanks when empty     L  T t Y y true; F f N n ? blank false
//   I  int32 LE (Visual FoxPro)        B  double LE; Y  int64 LE x 10^4
//   T  int32 LE Julian day + int32 LE milliseconds
//   M G P W  memo block: 10 ASCII digits, or u32 LE in a 4-byte field

std::string_view Bytes(const FieldDesc& f, const std::uint8_t* record) {
    return {reinterpret_cast<const char*>(record + f.offset), static_cast<std::size_t>(f.info.length)};
}

Value Character(std::string_view bytes) {
    Value v;
    v.text.assign(bytes);
    return v;
}

Value DateValue(platform::Date d) {
    Value v;
    v.kind = Value::Kind::Date;
    v.date = d;
    return v;
}

Value IntegerValue(std::int64_t i) {
    Value v;
    v.kind = Value::Kind::Integer;
    v.integer = i;
    return v;
}

Value FloatValue(double d) {
    Value v;
    v.kind = Value::Kind::Float;
    v.floating = d;
    return v;
}

bool AllDigits(std::string_view s) {
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

int Digits(std::string_view s) {
    int n = 0;
    for (char c : s) n = n * 10 + (c - '0');
    return n;
}

bool ValidDay(int y, int m, int d) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m != 2 || d <= 28 || leap;
}

// YYYYMMDD; blanks, zeros and anything that is not a calendar day read as
// the empty date.
Value DateField(std::string_view s) {
    if (s.size() != 8 || !AllDigits(s)) return DateValue({});
    const int y = Digits(s.substr(0, 4)), m = Digits(s.substr(4, 2)), d = Digits(s.substr(6, 2));
    return ValidDay(y, m, d) ? DateValue({y, m, d}) : DateValue({});
}

// Gregorian date of a Julian day number (Fliegel and Van Flandern).
platform::Date FromJulianDay(std::int64_t jd) {
    if (jd <= 0) return {};
    std::int64_t l = jd + 68569;
    const std::int64_t n = 4 * l / 146097;
    l -= (146097 * n + 3) / 4;
    const std::int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const std::int64_t j = 80 * l / 2447;
    const std::int64_t day = l - 2447 * j / 80;
    l = j / 11;
    const std::int64_t month = j + 2 - 12 * l;
    const std::int64_t year = 100 * (n - 49) + i + l;
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

// The value of a number text of the common form: an optional sign, then up
// to 15 digits with one point (or comma) at most among them, and nothing
// else; false for any other text. Such a value is a whole number below 2^53
// over 10^k with k <= 15, both exact doubles, so one division gives the
// correctly rounded value that from_chars gives for the same text.
bool ReadPlainNumber(std::string_view s, double& d) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = !s.empty() && s[0] == '-';
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
    std::uint64_t whole = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (const char c : s) {
        if (c >= '0' && c <= '9' && digits < 15) {
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            decimals += point ? 1 : 0;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    d = static_cast<double>(whole) / kPowersOfTen[decimals];
    if (negative) d = -d;
    return true;
}

// Number text as N and F fields hold it: blanks around, an optional sign, a
// '.' (some writers: ',') before the decimals. Blank or unreadable text is 0.
// A field without decimals gives a whole number.
Value NumberField(std::string_view s, int decimals) {
    s = TrimBlanks(s);
    double d = 0;
    if (decimals != 0 && ReadPlainNumber(s, d)) return FloatValue(d);
    char text[256];
    std::size_t n = 0;
    for (char c : s.substr(0, sizeof text)) text[n++] = c == ',' ? '.' : c;
    const char* begin = text;
    if (n > 0 && text[0] == '+') ++begin;
    if (decimals == 0) {
        std::int64_t whole = 0;
        const auto [end, ec] = std::from_chars(begin, text + n, whole);
        if (ec == std::errc() && end == text + n) return IntegerValue(whole);
    }
    if (std::from_chars(begin, text + n, d).ec != std::errc()) d = 0;
    if (decimals == 0 && std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e18) {
        return IntegerValue(static_cast<std::int64_t>(d));
    }
    return FloatValue(d);
}

Value LogicalField(std::string_view s) {
    Value v;
    v.kind = Value::Kind::Logical;
    v.logical = s.size() == 1 && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
    return v;
}

std::uint32_t MemoBlock(std::string_view s) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    if (s.size() == 4) return Le32(p);
    const std::string_view digits = TrimBlanks(s);
    std::uint32_t block = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), block);
    if (!digits.empty() && (ec != std::errc() || end != digits.data() + digits.size())) {
        throw Error("damaged memo pointer in the table");
    }
    return block;
}

Value MemoField(std::string_view s, const FptMemo* memo) {
    const std::uint32_t block = MemoBlock(s);
    if (block == 0) return Character({});
    if (memo == nullptr) throw Error("the table has no memo file");
    Value v;
    v.text = memo->Text(block);
    return v;
}

Value BinaryField(char type, std::string_view s) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    switch (type) {
        case 'I': return IntegerValue(static_cast<std::int32_t>(Le32(p)));
        case 'B': {
            const std::uint64_t bits = LeN(p, 8);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return FloatValue(d);
        }
        case 'Y': return FloatValue(static_cast<double>(static_cast<std::int64_t>(LeN(p, 8))) / 10000.0);
        default: return DateValue(FromJulianDay(static_cast<std::int32_t>(Le32(p))));  // 'T'
    }
}

bool BinaryOfSize(char type, std::size_t size) {
    return (type == 'I' && size == 4) || ((type == 'B' || type == 'Y' || type == 'T') && size == 8);
}

}  // namespace

Value DecodeField(const FieldDesc& f, const std::uint8_t* record, const FptMemo* memo) {
    const std::string_view s = Bytes(f, record);
    const char type = f.info.type;
    if (BinaryOfSize(type, s.size())) return BinaryField(type, s);
    switch (type) {
        case 'D': return DateField(s);
        case 'N':
        case 'F': return NumberField(s, f.info.decimals);
        case 'L': return LogicalField(s);
        case 'M':
        case 'G':
        case 'P':
        case 'W': return MemoField(s, memo);
        default: return Character(s);
    }
}

}  // namespace tables::detail
