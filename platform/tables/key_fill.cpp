#include "platform/tables/key_fill.h"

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

}  // namespace

std::uint8_t KeyFill(std::string_view keyExpr, bool nullMarker, const std::vector<FieldDesc>& fields) {
    if (nullMarker) return 0x00;
    std::string_view operand = TrimBlanks(FirstOperand(keyExpr));
    if (const std::size_t arrow = operand.find("->"); arrow != std::string_view::npos) {
        operand = TrimBlanks(operand.substr(arrow + 2));
    }
    for (const FieldDesc& f : fields) {
        if (EqualsNoCase(f.info.name, operand)) return BinaryKeyType(f.info.type) ? 0x00 : 0x20;
    }
    return 0x20;
}

}  // namespace tables::detail
