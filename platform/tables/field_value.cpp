#include "platform/tables/field_value.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/tables/bytes.h"
#include "platform/tables/text.h"
#include "platform/text/number_text.h"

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

// Number text as N and F fields hold it (right-aligned behind blanks), read
// as xBase reads a number from text (number_text.h): a whole number when the
// text has no point, else a double; blank or unreadable text is 0, "1e3" is
// 1. The field's decimal count plays no part.
Value NumberField(std::string_view s) {
    const platform::text::LeadingNumber n = platform::text::ReadLeadingNumber(s);
    return n.whole ? IntegerValue(n.integer) : FloatValue(n.floating);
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
        case 'F': return NumberField(s);
        case 'L': return LogicalField(s);
        case 'M':
        case 'G':
        case 'P':
        case 'W': return MemoField(s, memo);
        default: return Character(s);
    }
}

}  // namespace tables::detail
