#pragma once
// Byte patches of a dBase table file, for variants of a fixture folder: field
// descriptors (name, type letter, length), field bytes of a record and
// deletion marks. Offsets follow the dBase header: record count u32 at 4,
// header length u16 at 8, record length u16 at 10, 32-byte field descriptors
// from 32 (name 0-10, type 11, length 16, decimals 17) up to 0x0D.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/tablewriter.h"

namespace dbfpatch {

class Dbf {
public:
    explicit Dbf(std::filesystem::path file) : file_(std::move(file)) {}

    void setType(std::string_view field, char type) {
        patch(descriptor(field) + 11, std::string(1, type));
    }
    // The new name is written NUL-padded into the 11 name bytes.
    void rename(std::string_view field, std::string_view name) {
        std::string bytes(name);
        bytes.resize(11, '\0');
        patch(descriptor(field), bytes);
    }
    // Descriptor only: the record bytes stay where they are.
    void setLength(std::string_view field, int length) {
        patch(descriptor(field) + 16, std::string(1, static_cast<char>(length)));
    }
    // Writes bytes from the start of field in record recno (from 1); they may
    // run on into the following fields.
    void setBytes(std::uint32_t recno, std::string_view field, std::string_view bytes) {
        patch(record(recno) + fieldOffset(field), bytes);
    }
    void markDeleted(std::uint32_t recno) { patch(record(recno), "*"); }
    std::uint32_t recordCount() const { return u32(tablewriter::readFile(file_), 4); }
    // The field list, for writing a table of the same structure.
    std::vector<tablewriter::FieldSpec> fields() const {
        const std::string b = tablewriter::readFile(file_);
        std::vector<tablewriter::FieldSpec> list;
        for (std::size_t at = 32; at + 32 <= u16(b, 8) && b[at] != '\x0D'; at += 32) {
            list.push_back({nameAt(b, at), b[at + 11], static_cast<unsigned char>(b[at + 16]),
                            static_cast<unsigned char>(b[at + 17]), 0});
        }
        return list;
    }

private:
    static std::uint32_t u16(const std::string& b, std::size_t at) {
        return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
    }
    static std::uint32_t u32(const std::string& b, std::size_t at) {
        return u16(b, at) | (u16(b, at + 2) << 16);
    }
    static std::string nameAt(const std::string& b, std::size_t at) {
        std::string name = b.substr(at, 11);
        return name.substr(0, name.find('\0'));
    }
    std::size_t descriptor(std::string_view field) const {
        const std::string b = tablewriter::readFile(file_);
        for (std::size_t at = 32; at + 32 <= u16(b, 8) && b[at] != '\x0D'; at += 32) {
            if (nameAt(b, at) == field) return at;
        }
        throw std::invalid_argument("no field " + std::string(field) + " in " + file_.string());
    }
    // Offset in the record (the deletion mark is byte 0).
    std::size_t fieldOffset(std::string_view field) const {
        const std::string b = tablewriter::readFile(file_);
        const std::size_t target = descriptor(field);
        std::size_t offset = 1;
        for (std::size_t at = 32; at < target; at += 32) {
            offset += static_cast<unsigned char>(b[at + 16]);
        }
        return offset;
    }
    std::size_t record(std::uint32_t recno) const {
        const std::string b = tablewriter::readFile(file_);
        return u16(b, 8) + std::size_t{recno - 1} * u16(b, 10);
    }
    void patch(std::uint64_t at, std::string_view bytes) {
        tablewriter::patchBytes(file_, at, bytes);
    }

    std::filesystem::path file_;
};

}  // namespace dbfpatch
