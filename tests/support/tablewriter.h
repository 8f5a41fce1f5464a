#pragma once
// Writer of dBase tables (.dbf) with FoxPro-style compact compound indexes
// (.cdx), for tests and benchmarks. The files follow the layout that FoxPro
// and the DBFCDX drivers write, so any of them can read what this writes:
//
//  .dbf  32-byte header, 32-byte field descriptors, 0x0D (then one 0x00, or
//        the 263-byte backlink area for Visual FoxPro versions), records
//        with their deleted flag, 0x1A.
//  .cdx  directory header at 0 and its leaf at 0x400, then per tag a
//        1024-byte header followed by the tag's B-tree pages (compact leaves,
//        big-endian interior entries, sibling chains on every level). Tag
//        headers lie in the order the tags are given, so the first tag has
//        the lowest header offset and is the one an engine selects first.
//
// Rows are rendered and written one at a time; a table of any size is
// streamed (only the tags' keys are held, to sort them).
//
// Folder helpers make variants of a fixture folder: a temporary copy that
// removes itself, byte patches, truncation, removal; and snapshots of a
// folder's files.

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tablewriter {

// A calendar day for date fields and the header's last-update date.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct FieldPlan {
    std::string name;      // up to 10 bytes, stored as given: lower case is kept
    char type = 'C';       // C, N, F, D, L rendered; any other letter stored as given
    int length = 0;        // C up to 65535 (above 255 the Clipper way), others up to 255
    int decimals = 0;      // N and F
    std::uint8_t flags = 0;  // Visual FoxPro field flags (descriptor byte 18)
};

// One field's value, rendered the xBase way for the field it lands in:
//  C  text blank-filled on the right (cut when longer);
//  N/F  a number right-aligned with the field's decimals ("*" all over when
//       it does not fit), or text right-aligned as given;
//  D  a Date or "YYYYMMDD" text; blank or "" gives 8 blanks;
//  L  true/false give "T"/"F";
//  other types (and D, L text): text left-aligned, blank filled.
// Text that does not fit raises, except in C fields. A blank value is all
// spaces in every type. Raw bytes must have exactly the field's length and
// are stored untouched (any type).
class Value {
public:
    enum class Kind { Blank, Text, Number, Day, Logical, Raw };

    Value() = default;
    Value(const char* text) : kind_(Kind::Text), text_(text) {}
    Value(std::string_view text) : kind_(Kind::Text), text_(text) {}
    Value(const std::string& text) : kind_(Kind::Text), text_(text) {}
    Value(double number) : kind_(Kind::Number), number_(number) {}
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool>)
    Value(Integer number) : kind_(Kind::Number), number_(static_cast<double>(number)) {}
    Value(Date date) : kind_(Kind::Day), date_(date) {}
    Value(bool logical) : kind_(Kind::Logical), logical_(logical) {}

    static Value raw(std::string bytes);

    Kind kind() const { return kind_; }
    // Text or raw bytes.
    const std::string& text() const { return text_; }
    double number() const { return number_; }
    Date date() const { return date_; }
    bool logical() const { return logical_; }

private:
    Kind kind_ = Kind::Blank;
    std::string text_;
    double number_ = 0;
    Date date_{};
    bool logical_ = false;
};

struct Row {
    std::vector<Value> values;  // one per field, in field order; missing trailing ones are blank
    bool deleted = false;
};

// A rendered record as key and FOR functions see it.
class Record {
public:
    Record(const std::vector<FieldPlan>& fields, const std::vector<std::size_t>& offsets,
           std::string_view bytes, std::uint32_t number);
    // The field's stored bytes (full width); the name is matched in any case.
    // Throws std::invalid_argument when no field has that name.
    std::string_view operator[](std::string_view fieldName) const;
    std::string_view field(std::size_t index) const;
    std::uint32_t number() const { return number_; }
    bool deleted() const { return bytes_[0] == '*'; }

private:
    const std::vector<FieldPlan>& fields_;
    const std::vector<std::size_t>& offsets_;
    std::string_view bytes_;
    std::uint32_t number_;
};

// Character keys are blank filled (fill byte 0x20); the others are binary
// (fill 0x00): Numeric and Date 8 bytes, Logical 1 byte.
enum class KeyType { Character, Numeric, Date, Logical };

using KeyFunction = std::function<std::string(const Record&)>;
using Predicate = std::function<bool(const Record&)>;

struct TagPlan {
    std::string name;        // up to 10 bytes; stored upper case
    std::string expression;  // key expression text kept in the tag header
    KeyType type = KeyType::Character;
    int keyLength = 0;       // 1..240; Numeric/Date 8, Logical 1
    // The stored key: character keys are padded with blanks or cut to
    // keyLength; binary keys must be exactly keyLength bytes (see numericKey).
    KeyFunction key;
    std::string forExpression;  // text kept in the header; empty: no FOR
    Predicate forCondition;     // records indexed; required with forExpression
    bool descending = false;    // header mark only: keys are stored ascending
    bool unique = false;        // only the lowest record number of each key
};

struct TablePlan {
    std::uint8_t version = 0x03;  // 0x30..0x32 get the Visual FoxPro header
    std::uint8_t codePage = 0;    // header byte 29
    Date lastUpdate{2026, 1, 1};  // fixed, so that a plan always gives the same bytes
    std::vector<FieldPlan> fields;
    std::vector<TagPlan> tags;    // none: no .cdx is written
    // Small tables: the rows themselves.
    std::vector<Row> rows;
    // Large tables: rowCount rows made on the fly (record numbers from 1);
    // used instead of rows when set. The Row is reused from call to call.
    std::uint32_t rowCount = 0;
    std::function<void(std::uint32_t recno, Row& row)> makeRow;
};

// Writes folder/baseName.dbf and, when the plan has tags, folder/baseName.cdx
// (a stale .cdx of that name is removed when it has none). Throws
// std::invalid_argument for a plan the formats cannot hold and
// std::runtime_error when a file cannot be written.
void writeTable(const std::filesystem::path& folder, const std::string& baseName,
                const TablePlan& plan);

// Tag whose key is a field expression: FIELD, UPPER(FIELD), or terms joined
// by '+' (character fields at full width). A bare N/F field gives a numeric
// key, a bare D field a date key, a bare L field a logical key.
TagPlan tagOn(const TablePlan& table, std::string name, std::string expression);

// Key encodings. numericKey: IEEE double, big-endian, sign bit flipped
// (negatives: all bits inverted), so byte order is numeric order.
// dateKey: numericKey of the Julian day number; blank date = day 0.
std::string numericKey(double value);
std::string dateKey(std::string_view yyyymmdd);
// The value of an N/F field's text; blank counts as 0.
double numericValue(std::string_view fieldText);
// UPPER() as xBase engines apply it to keys: only a-z are raised.
std::string upperAscii(std::string_view text);

// A temporary folder holding a copy of every file of source (not its subfolders);
// the copies are writable even when the originals are read-only.
testing_support::TempDir copyFolder(const std::filesystem::path& source);
// Every file of folder (not its subfolders) by name, with all its bytes: to
// tell whether anything in the folder changed.
using FolderSnapshot = std::map<std::string, std::string>;
FolderSnapshot snapshotFolder(const std::filesystem::path& folder);
// Overwrites bytes at offset (the file grows when they reach past its end).
void patchBytes(const std::filesystem::path& file, std::uint64_t offset, std::string_view bytes);
// Sets the size of file: cut, or grown with zero bytes.
void truncateFile(const std::filesystem::path& file, std::uint64_t size);
void removeFile(const std::filesystem::path& file);
std::string readFile(const std::filesystem::path& file);

}  // namespace tablewriter
