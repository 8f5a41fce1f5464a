#pragma once
// The byte that pads a tag's keys, which the index does not store: blank for
// text keys, 0 for binary keys (numbers, dates, logicals, NULL-marked keys).
// A bare field name (optionally ALIAS->NAME) takes its field's type; a
// concatenation takes its first operand's. Anything else (UPPER(), STR(),
// DTOS(), SUBSTR() ...) is taken as text. Walks never depend on the fill;
// prefix seeks on an expression the rule misjudges would.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/tables/dbf_table.h"

namespace tables::detail {

std::uint8_t KeyFill(std::string_view keyExpr, bool nullMarker, const std::vector<FieldDesc>& fields);

}  // namespace tables::detail
