#pragma once
// What the engine reads from a tag's key expression.
//
// The byte that pads a tag's keys, which the index does not store: blank for
// text keys, 0 for binary keys (numbers, dates, logicals, NULL-marked keys).
// A bare field name (optionally ALIAS->NAME) takes its field's type; a
// concatenation takes its first operand's. Anything else (UPPER(), STR(),
// DTOS(), SUBSTR() ...) is taken as text. Walks never depend on the fill;
// prefix seeks on an expression the rule misjudges would.
//
// The fields whose bytes a key is: a key expression that joins character
// fields with "+" (names in any case, blanks around them ignored), in a tag
// of machine collation without NULL markers, stores each record's key as
// those fields' bytes one after the other, cut to the key length or padded
// with blanks up to it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/tables/dbf_table.h"

namespace tables::detail {

std::uint8_t KeyFill(std::string_view keyExpr, bool nullMarker, const std::vector<FieldDesc>& fields);

// A field's bytes within a record.
struct KeyPart {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// The fields the key expression joins, in order; none when it is anything
// else than a join of character fields.
std::vector<KeyPart> PlainFieldKey(std::string_view keyExpr, const std::vector<FieldDesc>& fields);

// Whether the key of keyLength bytes is the record's bytes of parts (not
// empty), under the rule above.
bool KeyIsRecord(const std::uint8_t* key, int keyLength, const std::uint8_t* record,
                 const std::vector<KeyPart>& parts);

}  // namespace tables::detail
