#pragma once
// dBase table file (.dbf): header, field list and records.
//
// Fixed header (32 bytes, little-endian):
//   off 0   u8     version byte (which memo file the table uses)
//   off 1   3 x u8 date of the last update (informational)
//   off 4   u32    record count, deleted records included
//   off 8   u16    header length = file offset of record 1
//   off 10  u16    record length, deletion flag included
//   off 28  u8     table flags: 0x01 structural .cdx, 0x02 memo (Visual FoxPro)
// Field descriptors follow at 32, 32 bytes each, ended by 0x0D:
//   off 0   11 x u8 name, NUL-terminated
//   off 11  u8     type letter
//   off 16  u8     length
//   off 17  u8     decimals (Clipper: high byte of a character field's length)
//   off 18  u8     Visual FoxPro field flags
// Visual FoxPro tables then keep a 263-byte backlink area; other writers add
// other bytes, so records always start at the header length.
// Record r (from 1) lies at headerLength + (r - 1) * recordLength; its first
// byte is '*' when the record is deleted. Fields follow in descriptor order.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tables/fpt_memo.h"
#include "platform/tables/native_file.h"
#include "platform/tables/tables.h"

namespace tables::detail {

// A field descriptor as stored; its length is decided once all are read.
struct RawField {
    std::string name;
    char type = 'C';
    std::size_t low = 0;   // byte 16
    std::size_t high = 0;  // byte 17
    int flags = 0;
};

// First byte of a deleted record.
constexpr std::uint8_t kDeletedMark = '*';

struct FieldDesc {
    FieldInfo info;
    std::uint32_t offset = 0;  // inside the record; the deletion flag is byte 0
};

class DbfTable {
public:
    // Opens base + ".dbf" and, when the table needs one, base + ".fpt", each
    // found without regard to letter case. Raises Error when a file is
    // missing, held, read-only or damaged.
    DbfTable(const std::string& base, bool readOnly);

    const std::vector<FieldDesc>& Fields() const { return fields_; }
    std::uint32_t RecordCount() const { return recordCount_; }
    std::size_t RecordLength() const { return recordLength_; }

    // Record recno (1..RecordCount()); the bytes stay valid until the next call.
    const std::uint8_t* Record(std::uint32_t recno);
    // The deletion mark of every record, read in large sequential reads:
    // while the marks are held, MarkedDeleted answers without reading records.
    void ReadDeletionMarks();
    // How many reads ReadDeletionMarks takes.
    std::uint32_t DeletionMarkReads() const;
    void ForgetDeletionMarks();
    bool HoldsDeletionMarks() const { return marksHeld_; }
    // Whether record recno (1..RecordCount()) is deleted, by the marks held.
    bool MarkedDeleted(std::uint32_t recno) const { return deletionMarks_[recno - 1]; }

    // Whether record recno is held, so that Record reads nothing.
    bool Holds(std::uint32_t recno) { return recno >= 1 && Holding(recno - 1) != nullptr; }
    // Reads records first..last (recnos) with one system call when they span
    // at most kReadAheadBytes and are not held already, so that visiting them
    // reads nothing more; other ranges are left to Record.
    void ReadAhead(std::uint32_t first, std::uint32_t last);
    // The record past the last one: every field blank.
    const std::uint8_t* BlankRecord() const { return blank_.data(); }

    const FptMemo* Memo() const { return memo_.get(); }
    const NativeFile& File() const { return file_; }

private:
    [[noreturn]] void Damaged(const char* why) const;
    void ReadHeader();
    std::vector<RawField> ReadDescriptors(const std::vector<std::uint8_t>& header) const;
    void LayOutFields(const std::vector<RawField>& raw);
    void BuildBlankRecord();
    bool NeedsMemo() const;

    NativeFile file_;
    std::uint8_t version_ = 0;
    std::uint8_t tableFlags_ = 0;
    std::uint32_t recordCount_ = 0;
    std::size_t headerLength_ = 0;
    std::size_t recordLength_ = 0;
    std::vector<FieldDesc> fields_;
    std::vector<std::uint8_t> blank_;
    std::unique_ptr<FptMemo> memo_;

    // A few windows of consecutive records, each read with one system call.
    // A record met out of sequence is read alone (walks in key order visit
    // records anywhere in the file); a record right after the one read before
    // starts a window of kReadAheadBytes (walks in record order); ReadAhead
    // reads the records of a scope together.
    struct Window {
        std::uint32_t first = 0;  // record index, from 0
        std::uint32_t count = 0;  // 0: empty
        std::uint64_t lastUse = 0;
        std::vector<std::uint8_t> bytes;
    };
    static constexpr std::size_t kReadAheadBytes = 32 * 1024;
    Window* Holding(std::uint32_t index);
    const Window& Read(std::uint32_t first, std::uint32_t count);

    // Deletion marks are read in chunks of this many bytes, freed once read.
    static constexpr std::size_t kMarkChunkBytes = 256 * 1024;
    std::uint32_t MarkChunkRecords() const;
    bool marksHeld_ = false;
    std::vector<bool> deletionMarks_;  // one per record while held

    std::uint32_t readAheadRecords_ = 1;
    std::uint32_t lastIndex_ = 0xFFFFFFFF;  // index of the record given last
    std::array<Window, 8> windows_;
    std::uint64_t useClock_ = 0;
};

}  // namespace tables::detail
