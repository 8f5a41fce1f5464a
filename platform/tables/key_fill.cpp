/*
 * Reads a tag's key expression against the table's fields, whose names match in any case. KeyFill
 * picks the pad byte from the field named by the first top-level operand. KeyFields::Of walks
 * every operand joined by '+' and builds spans that map record bytes to key positions, which Match
 * compares later.
 */
#include "platform/tables/key_fill.h"

#include <algorithm>

#include "platform/tables/text.h"

namespace tables::detail {
namespace {

// Splits at the first '+' outside parentheses, so "UPPER(A+B)+C" gives "UPPER(A+B)". That names no
// field, so it counts as text.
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
    // Only the part after "->" is looked up; the alias itself is not checked.
    if (const std::size_t arrow = operand.find("->"); arrow != std::string_view::npos) {
        operand = TrimBlanks(operand.substr(arrow + 2));
    }
    const FieldDesc* f = FieldNamed(operand, fields);
    // An operand that names no field, such as a function call, gets the blank fill.
    return f != nullptr && BinaryKeyType(f->info.type) ? 0x00 : 0x20;
}

std::optional<KeyFields> KeyFields::Of(std::string_view keyExpr, int keyLength,
                                       const std::vector<FieldDesc>& fields) {
    KeyFields layout;
    layout.keyLength_ = static_cast<std::uint32_t>(keyLength);
    std::uint32_t at = 0;
    for (;;) {
        // Here every '+' splits, with no regard to parentheses. An operand holding a call names no
        // field, so Of gives none.
        const std::size_t plus = keyExpr.find('+');
        const FieldDesc* f = FieldNamed(TrimBlanks(keyExpr.substr(0, plus)), fields);
        if (f == nullptr || f->info.type != 'C') return std::nullopt;
        // Each n is capped by what is left of the key, so at never passes keyLength_. For a key of
        // 10 with fields of 8 and 5, the second field gives 2 bytes, and any third field gives 0.
        const std::uint32_t n = std::min(static_cast<std::uint32_t>(f->info.length), layout.keyLength_ - at);
        std::vector<Span>& spans = layout.spans_;
        // Fields at record offsets 1 (8 bytes) and 9 (5 bytes) merge into one span of 13. Their
        // key bytes are side by side as well, since at grows by n.
        if (!spans.empty() && spans.back().recordAt + spans.back().length == f->offset) {
            spans.back().length += n;  // fields side by side: one compare
        } else if (n > 0) {
            spans.push_back(Span{f->offset, at, n});
        }
        at += n;
        if (plus == std::string_view::npos) break;
        keyExpr.remove_prefix(plus + 1);
    }
    // Key bytes from here to the key length must be blanks. This equals the key length when the
    // fields fill the key.
    layout.blanksAt_ = at;
    return layout;
}

bool KeyFields::Blanks(const std::uint8_t* p, std::size_t n) {
    return std::all_of(p, p + n, [](std::uint8_t b) { return b == ' '; });
}

}  // namespace tables::detail
