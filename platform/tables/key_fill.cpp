#include "platform/tables/key_fill.h"

#include <algorithm>
#include <cstring>

#include "platform/tables/text.h"

namespace tables::detail {
namespace {

std::string_view FirstOperand(std::string_view expr) {
    int depth = 0;
    for (std::size_t i = 0; i < expr.size(); ++i) {
        if (expr[i] == '(') ++depth;
        if (expr[i] == ')') --depth;
        if (expr[i] == '+' && depth == 0) return expr.substr(0, i);
    }
    return expr;
}

bool BinaryKeyType(char type) {
    switch (type) {
        case 'N':
        case 'F':
        case 'B':
        case 'Y':
        case 'I':
        case 'D':
        case 'T':
        case 'L': return true;
        default: return false;
    }
}

template <typename Word>
Word Load(const std::uint8_t* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Whole words, the last one ending at the last byte (it may overlap the one
// before): a key's fields are short, and a byte loop over them cost more
// than the rest of the check.
bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    using W8 = std::uint64_t;
    using W4 = std::uint32_t;
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (Load<W8>(a + i) != Load<W8>(b + i)) return false;
        }
        return Load<W8>(a + n - 8) == Load<W8>(b + n - 8);
    }
    if (n >= 4) return Load<W4>(a) == Load<W4>(b) && Load<W4>(a + n - 4) == Load<W4>(b + n - 4);
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

const FieldDesc* FieldNamed(std::string_view name, const std::vector<FieldDesc>& fields) {
    for (const FieldDesc& f : fields) {
        if (EqualsNoCase(f.info.name, name)) return &f;
    }
    return nullptr;
}

}  // namespace

std::uint8_t KeyFill(std::string_view keyExpr, bool nullMarker, const std::vector<FieldDesc>& fields) {
    if (nullMarker) return 0x00;
    std::string_view operand = TrimBlanks(FirstOperand(keyExpr));
    if (const std::size_t arrow = operand.find("->"); arrow != std::string_view::npos) {
        operand = TrimBlanks(operand.substr(arrow + 2));
    }
    const FieldDesc* f = FieldNamed(operand, fields);
    return f != nullptr && BinaryKeyType(f->info.type) ? 0x00 : 0x20;
}

std::vector<KeyPart> PlainFieldKey(std::string_view keyExpr, const std::vector<FieldDesc>& fields) {
    std::vector<KeyPart> parts;
    for (;;) {
        const std::size_t plus = keyExpr.find('+');
        const FieldDesc* f = FieldNamed(TrimBlanks(keyExpr.substr(0, plus)), fields);
        if (f == nullptr || f->info.type != 'C') return {};
        const KeyPart part{f->offset, static_cast<std::uint32_t>(f->info.length)};
        if (!parts.empty() && parts.back().offset + parts.back().length == part.offset) {
            parts.back().length += part.length;  // fields side by side: one compare
        } else {
            parts.push_back(part);
        }
        if (plus == std::string_view::npos) return parts;
        keyExpr.remove_prefix(plus + 1);
    }
}

bool KeyIsRecord(const std::uint8_t* key, int keyLength, const std::uint8_t* record,
                 const std::vector<KeyPart>& parts) {
    std::size_t at = 0;
    const std::size_t length = static_cast<std::size_t>(keyLength);
    for (const KeyPart& part : parts) {
        const std::size_t n = std::min<std::size_t>(part.length, length - at);
        if (!SameBytes(key + at, record + part.offset, n)) return false;
        at += n;
    }
    return std::all_of(key + at, key + length, [](std::uint8_t b) { return b == ' '; });
}

}  // namespace tables::detail
