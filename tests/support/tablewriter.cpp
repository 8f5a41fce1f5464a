// The table file and the write of a whole table. DBF layout:
//
//   0  version | 1-3 last update: year (since 1900; Visual FoxPro: year % 100),
//   month, day | 4 record count u32 LE | 8 header length u16 | 10 record
//   length u16 (deleted flag included) | 28 table flags (0x01: structural
//   .cdx) | 29 code page mark.
//   32 + 32*i field descriptor: 0 name (11 bytes, NUL padded) | 11 type |
//   12 offset in the record u32 (Visual FoxPro only) | 16 length | 17
//   decimals (C fields above 255 bytes: the length's high byte) | 18 flags.
//   Then 0x0D and one 0x00 (Visual FoxPro: the 263-byte backlink area).
//   Records from the header length on: flag ' ' or '*', then the fields.
//   0x1A after the last record.

#include "tests/support/tablewriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>

#include "tests/support/writer_detail.h"

namespace tablewriter {
namespace {

constexpr std::size_t kFileHeader = 32;
constexpr std::size_t kDescriptor = 32;
// Bytes reserved after the header terminator in versions 0x30 to 0x32, on top of the terminator
// itself.
constexpr std::size_t kBacklink = 263;
// A name fills at most 10 of its 11 descriptor bytes, so at least one NUL follows it.
constexpr std::size_t kMaxNameLength = 10;
constexpr char kLive = ' ';
constexpr char kDeleted = '*';
constexpr char kHeaderEnd = 0x0D;
constexpr char kFileEnd = 0x1A;
constexpr std::uint8_t kHasStructuralIndex = 0x01;

// Versions 0x30 to 0x32 store each field's offset in the record, keep the year as two digits and
// reserve the backlink area.
bool isVisualFoxPro(std::uint8_t version) { return version >= 0x30 && version <= 0x32; }

// Little-endian: putLE(at, 0x1234, 2) writes 34 and then 12.
void putLE(char* at, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) at[i] = static_cast<char>(value >> (8 * i));
}

struct Layout {
    std::vector<std::size_t> offsets;  // of each field inside the record
    // Starts at 1 because byte 0 of each record is the deletion flag.
    std::size_t recordLength = 1;
    std::size_t headerLength = 0;
};

// Checks every rule the header can encode: names of 1 to 10 bytes without NUL, lengths of 1 to
// 65535 for C fields and 1 to 255 for the others, decimals within one byte, and exact widths for
// dates and logicals. A C field above 255 bytes must have zero decimals, because its descriptor
// uses that byte for the high byte of the length.
void checkField(const FieldPlan& field) {
    const auto fail = [&](const std::string& why) {
        throw std::invalid_argument("field " + field.name + ": " + why);
    };
    if (field.name.empty() || field.name.size() > kMaxNameLength) fail("name must have 1 to 10 bytes");
    if (field.name.find('\0') != std::string::npos) fail("NUL in name");
    const int maxLength = field.type == 'C' ? 0xFFFF : 0xFF;
    if (field.length < 1 || field.length > maxLength) fail("bad length");
    if (field.decimals < 0 || field.decimals > 0xFF) fail("bad decimals");
    if (field.type == 'C' && field.length > 0xFF && field.decimals != 0) {
        fail("a C field above 255 bytes keeps its length's high byte in the decimals");
    }
    if (field.type == 'D' && field.length != 8) fail("dates have 8 bytes");
    if (field.type == 'L' && field.length != 1) fail("logicals have 1 byte");
}

// Fields sit back to back after the flag byte. For a C 10 followed by an N 5 the offsets are 1 and
// 11 and the record length is 16. The header is 32 + 2 × 32 + 2 = 98 bytes, or 32 + 64 + 264 = 360
// for versions 0x30 to 0x32.
Layout layoutOf(const TablePlan& plan) {
    Layout layout;
    for (const FieldPlan& field : plan.fields) {
        checkField(field);
        layout.offsets.push_back(layout.recordLength);
        layout.recordLength += static_cast<std::size_t>(field.length);
    }
    if (layout.recordLength > 0xFFFF) throw std::invalid_argument("record longer than 65535 bytes");
    const std::size_t tail = isVisualFoxPro(plan.version) ? 1 + kBacklink : 2;
    layout.headerLength = kFileHeader + kDescriptor * plan.fields.size() + tail;
    if (layout.headerLength > 0xFFFF) throw std::invalid_argument("too many fields");
    return layout;
}

// Older versions count the year from 1900 in one byte, so only 1900 to 2155 fit; versions 0x30 to
// 0x32 keep year % 100, so any year is accepted.
std::uint8_t yearByte(const TablePlan& plan) {
    const int year = plan.lastUpdate.year;
    if (isVisualFoxPro(plan.version)) return static_cast<std::uint8_t>(year % 100);
    if (year < 1900 || year > 1900 + 0xFF) throw std::invalid_argument("last update year out of range");
    return static_cast<std::uint8_t>(year - 1900);
}

// The name needs no padding, since the header starts zero-filled. Byte 17 holds the decimals, or
// for a C field of 300 bytes the high byte of the length: 300 is 0x12C, so byte 16 gets 0x2C and
// byte 17 gets 0x01.
void putDescriptor(char* at, const FieldPlan& field, std::size_t offset, bool visualFoxPro) {
    std::memcpy(at, field.name.data(), field.name.size());
    at[11] = field.type;
    if (visualFoxPro) putLE(at + 12, offset, 4);
    at[16] = static_cast<char>(field.length & 0xFF);
    at[17] = static_cast<char>(field.length > 0xFF ? field.length >> 8 : field.decimals);
    at[18] = static_cast<char>(field.flags);
}

std::string headerBytes(const TablePlan& plan, const Layout& layout, std::uint32_t count) {
    // Zero-filled, so unset header bytes, descriptor padding and everything after the 0x0D stay 0.
    std::string header(layout.headerLength, '\0');
    header[0] = static_cast<char>(plan.version);
    header[1] = static_cast<char>(yearByte(plan));
    header[2] = static_cast<char>(plan.lastUpdate.month);
    header[3] = static_cast<char>(plan.lastUpdate.day);
    putLE(&header[4], count, 4);
    putLE(&header[8], layout.headerLength, 2);
    putLE(&header[10], layout.recordLength, 2);
    // The structural index flag is set exactly when tags exist, which matches whether writeTable
    // writes a .cdx.
    header[28] = static_cast<char>(plan.tags.empty() ? 0 : kHasStructuralIndex);
    header[29] = static_cast<char>(plan.codePage);
    for (std::size_t i = 0; i < plan.fields.size(); ++i) {
        putDescriptor(&header[kFileHeader + kDescriptor * i], plan.fields[i], layout.offsets[i],
                      isVisualFoxPro(plan.version));
    }
    header[kFileHeader + kDescriptor * plan.fields.size()] = kHeaderEnd;
    return header;
}

// Rendering of one value into its field's bytes (out has the field's length).
[[noreturn]] void badValue(const FieldPlan& field, const std::string& why) {
    throw std::invalid_argument("field " + field.name + ": " + why);
}

void putText(const FieldPlan& field, std::string_view text, bool rightAligned, char* out) {
    const std::size_t length = static_cast<std::size_t>(field.length);
    // Overlong text is cut only in C fields; for any other type it throws.
    if (text.size() > length) {
        if (field.type != 'C') badValue(field, "text longer than the field");
        text = text.substr(0, length);
    }
    std::memset(out, ' ', length);
    // Numbers are right-aligned and everything else is left-aligned, with the rest filled with
    // spaces.
    std::memcpy(out + (rightAligned ? length - text.size() : 0), text.data(), text.size());
}

// N/F: fixed decimals, right-aligned; all '*' when it does not fit.
void putNumber(const FieldPlan& field, double number, char* out) {
    if (field.type != 'N' && field.type != 'F') badValue(field, "a number needs an N or F field");
    if (!std::isfinite(number)) badValue(field, "number not finite");
    if (number == 0) number = 0;  // no "-0.00"
    char text[32];
    // Fixed point with the field's decimals. In an N 6,2 field, 3.14159 gives 3.14, stored as two
    // spaces then 3.14; 12345.6 gives 12345.60, eight characters, so the field becomes six '*'.
    const int size = std::snprintf(text, sizeof text, "%.*f", field.decimals, number);
    if (size < 0 || size > field.length) {
        std::memset(out, '*', static_cast<std::size_t>(field.length));
        return;
    }
    putText(field, std::string_view(text, static_cast<std::size_t>(size)), true, out);
}

void putDate(const FieldPlan& field, Date date, char* out) {
    if (field.type != 'D') badValue(field, "a date needs a D field");
    // Year, month and day all zero write eight spaces, the empty date.
    if (date.year == 0 && date.month == 0 && date.day == 0) {
        std::memset(out, ' ', 8);
        return;
    }
    if (date.year < 1 || date.year > 9999) badValue(field, "year out of range");
    char text[16];
    // Only the year is range-checked; month and day are taken modulo 100, so each fits in two
    // digits.
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month % 100, date.day % 100);
    std::memcpy(out, text, 8);
}

// Blank fits any field type, and raw bytes must match the field's length exactly. Text is
// right-aligned only in N and F fields. Numbers, dates and logicals throw when the field type does
// not match.
void putValue(const FieldPlan& field, const Value& value, char* out) {
    const std::size_t length = static_cast<std::size_t>(field.length);
    switch (value.kind()) {
    case Value::Kind::Blank:
        std::memset(out, ' ', length);
        return;
    case Value::Kind::Raw:
        if (value.text().size() != length) badValue(field, "raw bytes must have the field's length");
        std::memcpy(out, value.text().data(), length);
        return;
    case Value::Kind::Text:
        putText(field, value.text(), field.type == 'N' || field.type == 'F', out);
        return;
    case Value::Kind::Number:
        putNumber(field, value.number(), out);
        return;
    case Value::Kind::Day:
        putDate(field, value.date(), out);
        return;
    case Value::Kind::Logical:
        if (field.type != 'L') badValue(field, "a logical value needs an L field");
        out[0] = value.logical() ? 'T' : 'F';
        return;
    }
}

void renderRow(const TablePlan& plan, const Layout& layout, const Row& row, std::string& record) {
    if (row.values.size() > plan.fields.size()) throw std::invalid_argument("row has more values than fields");
    // The record buffer is reused for every row, but the flag and each field are rewritten in
    // full, so nothing from the previous row remains.
    record[0] = row.deleted ? kDeleted : kLive;
    for (std::size_t i = 0; i < plan.fields.size(); ++i) {
        const Value blank;
        // Missing trailing values are written as blanks.
        putValue(plan.fields[i], i < row.values.size() ? row.values[i] : blank, &record[layout.offsets[i]]);
    }
}

void collectKeys(const Record& record, std::vector<detail::TagKeys>& tags) {
    for (detail::TagKeys& tag : tags) {
        const TagPlan& plan = *tag.plan;
        // A tag with a FOR condition skips the records it rejects, so its key list can be shorter
        // than the table.
        if (plan.forCondition && !plan.forCondition(record)) continue;
        std::string key = plan.key(record);
        const std::size_t length = static_cast<std::size_t>(plan.keyLength);
        // Character keys are padded with spaces or cut to the key length; binary keys must already
        // have that length.
        if (plan.type == KeyType::Character) {
            key.resize(length, ' ');
        } else if (key.size() != length) {
            throw std::invalid_argument("tag " + plan.name + ": binary key of the wrong length");
        }
        tag.keys += key;
        // keys holds the fixed-length keys back to back, and recnos holds the record number of
        // each, in the same order.
        tag.recnos.push_back(record.number());
    }
}

std::uint32_t rowCountOf(const TablePlan& plan) {
    // With a generator, rowCount sets the count and rows is ignored; otherwise the row list must
    // fit the header's 32-bit record count.
    if (plan.makeRow) return plan.rowCount;
    if (plan.rows.size() > std::numeric_limits<std::uint32_t>::max()) throw std::invalid_argument("too many rows");
    return static_cast<std::uint32_t>(plan.rows.size());
}

}  // namespace

namespace detail {

OutputFile::OutputFile(const std::filesystem::path& path)
    : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot create " + path_.string());
}

void OutputFile::write(std::string_view bytes) {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    check();
}

void OutputFile::writeAt(std::uint64_t offset, std::string_view bytes) {
    out_.seekp(static_cast<std::streamoff>(offset));
    write(bytes);
}

// Closing flushes, so the check after close catches the errors of buffered writes.
void OutputFile::close() {
    out_.close();
    check();
}

// A failed stream stays failed, so every later write throws as well.
void OutputFile::check() {
    if (!out_) throw std::runtime_error("cannot write " + path_.string());
}

// Returns the first field whose name matches ignoring ASCII letter case, and nullopt when none
// does.
std::optional<std::size_t> findField(const std::vector<FieldPlan>& fields, std::string_view name) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& candidate = fields[i].name;
        if (candidate.size() == name.size() &&
            std::equal(candidate.begin(), candidate.end(), name.begin(),
                       [&](char a, char b) { return lower(a) == lower(b); })) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace detail

Value Value::raw(std::string bytes) {
    Value value;
    value.kind_ = Kind::Raw;
    value.text_ = std::move(bytes);
    return value;
}

Record::Record(const std::vector<FieldPlan>& fields, const std::vector<std::size_t>& offsets,
               std::string_view bytes, std::uint32_t number)
    : fields_(fields), offsets_(offsets), bytes_(bytes), number_(number) {}

std::string_view Record::operator[](std::string_view fieldName) const {
    const std::optional<std::size_t> index = detail::findField(fields_, fieldName);
    if (!index) throw std::invalid_argument("no field named " + std::string(fieldName));
    return field(*index);
}

std::string_view Record::field(std::size_t index) const {
    // at throws std::out_of_range for an index past the fields.
    return bytes_.substr(offsets_.at(index), static_cast<std::size_t>(fields_.at(index).length));
}

void writeTable(const std::filesystem::path& folder, const std::string& baseName, const TablePlan& plan) {
    // The layout is checked before any file is created, so an invalid field list leaves no table
    // behind.
    const Layout layout = layoutOf(plan);
    detail::checkTags(plan.tags);
    const std::uint32_t count = rowCountOf(plan);
    std::vector<detail::TagKeys> tags;
    for (const TagPlan& tag : plan.tags) tags.push_back({&tag, {}, {}});

    detail::OutputFile table(folder / (baseName + ".dbf"));
    table.write(headerBytes(plan, layout, count));
    std::string record(layout.recordLength, ' ');
    // One scratch row is reused. Its values and deleted flag are reset before each makeRow call,
    // so the generator always starts from an empty live row.
    Row scratch;
    for (std::uint32_t recno = 1; recno <= count; ++recno) {
        if (plan.makeRow) {
            scratch.values.clear();
            scratch.deleted = false;
            plan.makeRow(recno, scratch);
        }
        renderRow(plan, layout, plan.makeRow ? scratch : plan.rows[recno - 1], record);
        table.write(record);
        // Keys are built from the rendered record bytes, so every tag sees exactly what the file
        // holds, including cut text and asterisks.
        collectKeys(Record(plan.fields, layout.offsets, record, recno), tags);
    }
    // End-of-file marker after the last record.
    table.write(std::string_view(&kFileEnd, 1));
    table.close();

    const std::filesystem::path index = folder / (baseName + ".cdx");
    if (tags.empty()) {
        // With no tags, a .cdx left from an earlier write is deleted; fs::remove does nothing when
        // there is none.
        std::filesystem::remove(index);
    } else {
        detail::writeCdx(index, tags);
    }
}

}  // namespace tablewriter
