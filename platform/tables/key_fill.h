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
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/tables/dbf_table.h"

namespace tables::detail {

std::uint8_t KeyFill(std::string_view keyExpr, bool nullMarker, const std::vector<FieldDesc>& fields);

// The record bytes a key of a plain field join must equal, laid out once
// for a tag: spans of the key, each the bytes of fields that lie side by
// side in the record (one compare for them), cut to the key length, then
// the blanks that pad the key past the fields.
class KeyFields {
public:
    // The layout for keys of keyLength bytes; none when keyExpr is anything
    // else than a join of character fields.
    static std::optional<KeyFields> Of(std::string_view keyExpr, int keyLength, const std::vector<FieldDesc>& fields);

    // Whether key is the record's bytes of the fields. Inline: it runs for
    // every record a walk reads.
    bool Match(const std::uint8_t* key, const std::uint8_t* record) const {
        for (const Span& s : spans_) {
            if (!SameBytes(key + s.keyAt, record + s.recordAt, s.length)) return false;
        }
        return blanksAt_ == keyLength_ || Blanks(key + blanksAt_, keyLength_ - blanksAt_);
    }

private:
    struct Span {
        std::uint32_t recordAt;
        std::uint32_t keyAt;
        std::uint32_t length;  // at least 1
    };

    template <typename Word>
    static Word Load(const std::uint8_t* p) {
        Word w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    // Whole words, the last one ending at the last byte (it may overlap the
    // one before): a key's fields are short, and a byte loop over them cost
    // more than the rest of the check.
    static bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
        if (n >= 8) {
            for (std::size_t i = 0; i + 8 < n; i += 8) {
                if (Load<std::uint64_t>(a + i) != Load<std::uint64_t>(b + i)) return false;
            }
            return Load<std::uint64_t>(a + n - 8) == Load<std::uint64_t>(b + n - 8);
        }
        if (n >= 4) {
            return Load<std::uint32_t>(a) == Load<std::uint32_t>(b) &&
                   Load<std::uint32_t>(a + n - 4) == Load<std::uint32_t>(b + n - 4);
        }
        return std::memcmp(a, b, n) == 0;
    }
    static bool Blanks(const std::uint8_t* p, std::size_t n);

    std::vector<Span> spans_;
    std::uint32_t blanksAt_ = 0;
    std::uint32_t keyLength_ = 0;
};

}  // namespace tables::detail
