/*
 * Opens a dBase table file and checks its fixed header against the file size. It reads the field
 * descriptors up to the end mark and works out each field's offset in a record. It then builds a
 * blank record and opens the .fpt memo file when the version byte, the table flags or a memo field
 * need one. Records are served from eight windows of consecutive records, and the least recently
 * used window is reused, tracked by a shared use clock. Deletion marks for all records can be read
 * in large chunks and kept until they are forgotten.
 */
#include "platform/tables/dbf_table.h"

#include <algorithm>

#include "platform/files/files.h"
#include "platform/tables/bytes.h"
#include "platform/tables/text.h"

namespace tables::detail {
namespace {

// Byte offsets inside the 32-byte fixed header.
constexpr std::size_t kFixedHeader = 32;
constexpr int kRecordCountAt = 4;
constexpr int kHeaderLengthAt = 8;
constexpr int kRecordLengthAt = 10;
constexpr int kTableFlagsAt = 28;

// Byte offsets inside each 32-byte field descriptor.
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kNameSize = 11;
constexpr int kTypeAt = 11;
constexpr int kLengthAt = 16;
constexpr int kDecimalsAt = 17;
constexpr int kFlagsAt = 18;
constexpr std::uint8_t kDescriptorEnd = 0x0D;

constexpr std::uint8_t kTableHasMemo = 0x02;

// Version bytes of the tables this engine reads: dBase III / FoxPro without
// memo, Visual FoxPro (0x30-0x32) and FoxPro 2.x with an .fpt memo (0xF5).
// Tables with .dbt or .smt memos and dBase 7 layouts are refused.
bool KnownVersion(std::uint8_t v) { return v == 0x03 || v == 0x30 || v == 0x31 || v == 0x32 || v == 0xF5; }
// Only these versions take descriptor flags from byte 18 and honour the memo bit in the table
// flags.
bool VisualFoxPro(std::uint8_t v) { return v >= 0x30 && v <= 0x32; }

// Type letters whose bytes hold a memo block pointer instead of the data itself.
bool MemoType(char type) { return type == 'M' || type == 'G' || type == 'P' || type == 'W'; }

// Blank fields are blanks, except binary ones (Visual FoxPro numbers, null
// flags, 4-byte memo pointers), which are zero bytes.
bool BinaryField(const FieldInfo& f) {
    // Memo fields count as binary only at 4 bytes; wider ones hold the block number as digits, so
    // their blank form is blanks.
    switch (f.type) {
        case 'I':
        case 'B':
        case 'Y':
        case 'T':
        case '0':
        case 'V':
        case 'Q': return true;
        default: return MemoType(f.type) && f.length == 4;
    }
}

// The name ends at the first NUL or after 11 bytes, then is trimmed and upper-cased, so "name"
// followed by NUL and "NAME " both give "NAME".
std::string FieldName(const std::uint8_t* descriptor) {
    const auto* begin = reinterpret_cast<const char*>(descriptor);
    const std::size_t length = std::find(begin, begin + kNameSize, '\0') - begin;
    return UpperAscii(TrimBlanks(std::string_view(begin, length)));
}

// For character fields the decimals byte is taken as the high length byte: low 44 and high 1 give
// 300; other types keep only the low byte.
std::size_t ExtendedLength(const RawField& f) { return f.type == 'C' ? f.low + 256 * f.high : f.low; }

}  // namespace

// Order matters: ReadHeader fills fields_, which BuildBlankRecord and NeedsMemo walk. The
// read-ahead count is at least 1 even when one record is wider than kReadAheadBytes; a 100-byte
// record gives 32768 / 100 = 327.
DbfTable::DbfTable(const std::string& base, bool readOnly)
    : file_(NativeFile::Open(files::ResolveNoCase(base + ".dbf"), readOnly)) {
    ReadHeader();
    BuildBlankRecord();
    if (NeedsMemo()) memo_ = std::make_unique<FptMemo>(files::ResolveNoCase(base + ".fpt"), readOnly);
    readAheadRecords_ = static_cast<std::uint32_t>(std::max<std::size_t>(1, kReadAheadBytes / recordLength_));
}

// Always throws, naming the file, so callers need no return path after it.
void DbfTable::Damaged(const char* why) const {
    throw Error(file_.Path() + ": damaged table (" + why + ")");
}

void DbfTable::ReadHeader() {
    if (file_.Size() < kFixedHeader) Damaged("header cut short");
    std::uint8_t fixed[kFixedHeader];
    file_.ReadAt(0, fixed, sizeof fixed);
    version_ = fixed[0];
    if (!KnownVersion(version_)) Damaged("unknown version byte");
    tableFlags_ = fixed[kTableFlagsAt];
    recordCount_ = Le32(fixed + kRecordCountAt);
    headerLength_ = Le16(fixed + kHeaderLengthAt);
    recordLength_ = Le16(fixed + kRecordLengthAt);
    // The header must hold the 32 fixed bytes plus at least the 0x0D end mark.
    if (headerLength_ < kFixedHeader + 1) Damaged("header length too small");
    if (headerLength_ > file_.Size()) Damaged("header length past the end of the file");
    if (recordLength_ == 0) Damaged("record length 0");
    // Widened to 64 bits so the count times the length cannot wrap; bytes after the last record
    // are allowed.
    if (headerLength_ + std::uint64_t{recordCount_} * recordLength_ > file_.Size()) {
        Damaged("record count larger than the file");
    }
    // The whole header is reread so that descriptor offsets count from the start of the file.
    std::vector<std::uint8_t> header(headerLength_);
    file_.ReadAt(0, header.data(), header.size());
    LayOutFields(ReadDescriptors(header));
}

// Descriptors up to the 0x0D end mark, which must lie inside the header
// (each step checks that the byte after the slot still does).
std::vector<RawField> DbfTable::ReadDescriptors(const std::vector<std::uint8_t>& header) const {
    std::vector<RawField> raw;
    // header[32] exists because the header is at least 33 bytes. With a 65-byte header, one
    // descriptor fills 32..63 and byte 64 must be the end mark; with 64 bytes, the check throws.
    for (std::size_t at = kFixedHeader; header[at] != kDescriptorEnd; at += kDescriptorSize) {
        if (at + kDescriptorSize >= header.size()) Damaged("no end mark after the field list");
        const std::uint8_t* d = header.data() + at;
        // Other versions get flags 0, whatever byte 18 holds.
        raw.push_back(RawField{FieldName(d), static_cast<char>(d[kTypeAt]), d[kLengthAt], d[kDecimalsAt],
                               VisualFoxPro(version_) ? d[kFlagsAt] : 0});
        if (raw.back().name.empty()) Damaged("field without a name");
    }
    if (raw.empty()) Damaged("no fields");
    return raw;
}

// Clipper keeps long character fields' high length byte in the decimals
// byte; other writers may leave junk there. The record length decides.
void DbfTable::LayOutFields(const std::vector<RawField>& raw) {
    // Both sums start at 1 for the deletion flag byte.
    std::size_t extendedTotal = 1, plainTotal = 1;
    for (const RawField& f : raw) {
        extendedTotal += ExtendedLength(f);
        plainTotal += f.low;
    }
    // The extended layout is used only when its sum equals the record length exactly and differs
    // from the plain sum. One C field with low 44 and high 1 is extended when the record length is
    // 301 and plain when it is 45. A plain layout may fall short of the record length but must not
    // exceed it.
    const bool extended = extendedTotal == recordLength_ && extendedTotal != plainTotal;
    if (!extended && plainTotal > recordLength_) Damaged("fields wider than the record");

    std::uint32_t offset = 1;
    for (const RawField& f : raw) {
        const std::size_t length = extended ? ExtendedLength(f) : f.low;
        if (length == 0) Damaged("field of length 0");
        // In the extended layout a character field's decimals byte was its length, so its decimals
        // become 0.
        const int decimals = (extended && f.type == 'C') ? 0 : static_cast<int>(f.high);
        fields_.push_back(FieldDesc{FieldInfo{f.name, f.type, static_cast<int>(length), decimals, f.flags}, offset});
        offset += static_cast<std::uint32_t>(length);
    }
}

// Byte 0 stays a blank, so the blank record reads as not deleted; binary fields are zeroed.
void DbfTable::BuildBlankRecord() {
    blank_.assign(recordLength_, ' ');
    for (const FieldDesc& f : fields_) {
        if (BinaryField(f.info)) {
            std::fill_n(blank_.begin() + f.offset, f.info.length, std::uint8_t{0});
        }
    }
}

bool DbfTable::NeedsMemo() const {
    if (version_ == 0xF5) return true;
    if (VisualFoxPro(version_) && (tableFlags_ & kTableHasMemo)) return true;
    return std::any_of(fields_.begin(), fields_.end(), [](const FieldDesc& f) { return MemoType(f.info.type); });
}

// Recnos start at 1. lastIndex_ starts at 0xFFFFFFFF, and adding 1 wraps to 0, so a first call for
// record 1 counts as in sequence and reads ahead. The window is cut at the last record: 100
// records with index 90 read 10. The pointer lasts until that window is reused.
const std::uint8_t* DbfTable::Record(std::uint32_t recno) {
    if (recno == 0 || recno > recordCount_) throw Error(file_.Path() + ": record number out of range");
    const std::uint32_t index = recno - 1;
    const Window* window = Holding(index);
    if (window == nullptr) {
        const bool inSequence = index == lastIndex_ + 1;
        window = &Read(index, inSequence ? std::min(readAheadRecords_, recordCount_ - index) : 1);
    }
    lastIndex_ = index;
    return window->bytes.data() + std::size_t{index - window->first} * recordLength_;
}

// Bad or too-wide ranges are ignored; the read is skipped when both the first and the last record
// are already held.
void DbfTable::ReadAhead(std::uint32_t first, std::uint32_t last) {
    if (first == 0 || first > last || last > recordCount_) return;
    if (std::size_t{last - first + 1} * recordLength_ > kReadAheadBytes) return;
    if (Holding(first - 1) != nullptr && Holding(last - 1) != nullptr) return;
    Read(first - 1, last - first + 1);
}

std::uint32_t DbfTable::MarkChunkRecords() const {
    // At least one record per chunk; a 100-byte record gives 262144 / 100 = 2621.
    return static_cast<std::uint32_t>(std::max<std::size_t>(1, kMarkChunkBytes / recordLength_));
}

std::uint32_t DbfTable::DeletionMarkReads() const {
    // Rounds up: 10000 records at 2621 per chunk take 4 reads.
    return (recordCount_ + MarkChunkRecords() - 1) / MarkChunkRecords();
}

void DbfTable::ReadDeletionMarks() {
    const std::uint32_t chunkRecords = MarkChunkRecords();
    // One buffer sized for a full chunk is reused; the last chunk may be shorter.
    std::vector<std::uint8_t> chunk(std::size_t{chunkRecords} * recordLength_);
    deletionMarks_.assign(recordCount_, false);
    for (std::uint32_t first = 0; first < recordCount_;) {
        const std::uint32_t count = std::min(chunkRecords, recordCount_ - first);
        file_.ReadAt(headerLength_ + std::uint64_t{first} * recordLength_, chunk.data(),
                     std::size_t{count} * recordLength_);
        for (std::uint32_t i = 0; i < count; ++i) {
            deletionMarks_[first + i] = chunk[std::size_t{i} * recordLength_] == kDeletedMark;
        }
        first += count;
    }
    marksHeld_ = true;
}

void DbfTable::ForgetDeletionMarks() {
    marksHeld_ = false;
    // After this, MarkedDeleted must not be called until the marks are read again.
    deletionMarks_ = {};
}

DbfTable::Window* DbfTable::Holding(std::uint32_t index) {
    for (Window& w : windows_) {
        // Below first, index - first wraps to a large value, so one comparison tests both ends;
        // empty windows (count 0) never match.
        if (index - w.first < w.count) {  // unsigned: also false below first
            w.lastUse = ++useClock_;
            return &w;
        }
    }
    return nullptr;
}

const DbfTable::Window& DbfTable::Read(std::uint32_t first, std::uint32_t count) {
    // Never-used windows have lastUse 0, so they are filled before any window is evicted.
    Window* victim = &windows_[0];
    for (Window& w : windows_) {
        if (w.lastUse < victim->lastUse) victim = &w;
    }
    victim->count = 0;  // stays empty if the read fails
    const std::size_t bytes = std::size_t{count} * recordLength_;
    // Buffers only grow, so a window that once held a full read-ahead is not reallocated.
    if (victim->bytes.size() < bytes) victim->bytes.resize(bytes);
    file_.ReadAt(headerLength_ + std::uint64_t{first} * recordLength_, victim->bytes.data(), bytes);
    victim->first = first;
    victim->count = count;
    victim->lastUse = ++useClock_;
    return *victim;
}

}  // namespace tables::detail
