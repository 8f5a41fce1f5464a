#pragma once
// Byte patches of a dBase table file, for variants of a fixture folder: field
// descriptors (name, type letter, length), field bytes of a record and
// deletion marks. Offsets follow the dBase header: record count u32 at 4,
// header length u16 at 8, record length u16 at 10, 32-byte field descriptors
// from 32 (name 0-10, type 11, length 16, decimals 17) up to 0x0D.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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
    // A copy of record recno added after the last one (before the end-of-file
    // byte, when there is one), counted in the header: a record the index
    // has no key for.
    void appendCopyOf(std::uint32_t recno) {
        const std::string b = tablewriter::readFile(file_);
        const std::size_t length = u16(b, 10);
        const std::size_t end = u16(b, 8) + std::size_t{recordCount()} * length;
        patch(end, b.substr(record(recno), length) + b.substr(end));
        const std::uint32_t count = recordCount() + 1;
        patch(4, std::string{static_cast<char>(count), static_cast<char>(count >> 8), static_cast<char>(count >> 16),
                             static_cast<char>(count >> 24)});
    }
    std::uint32_t recordCount() const { return u32(tablewriter::readFile(file_), 4); }
    // The field list, for writing a table of the same structure.
    std::vector<tablewriter::FieldPlan> fields() const {
        const std::string b = tablewriter::readFile(file_);
        std::vector<tablewriter::FieldPlan> list;
        for (std::size_t at = 32; at + 32 <= u16(b, 8) && b[at] != '\x0D'; at += 32) {
            list.push_back({nameAt(b, at), b[at + 11], static_cast<unsigned char>(b[at + 16]),
                            static_cast<unsigned char>(b[at + 17]), 0});
        }
        return list;
    }

    // The records as stored: each field's bytes, and the deletion mark.
    std::vector<tablewriter::Row> rows() const {
        const std::string b = tablewriter::readFile(file_);
        const std::vector<tablewriter::FieldPlan> list = fields();
        std::vector<tablewriter::Row> rows;
        for (std::uint32_t r = 1; r <= recordCount(); ++r) {
            tablewriter::Row& row = rows.emplace_back();
            std::size_t at = record(r);
            row.deleted = b[at++] == '*';
            for (const tablewriter::FieldPlan& f : list) {
                row.values.push_back(tablewriter::Value::raw(b.substr(at, static_cast<std::size_t>(f.length))));
                at += static_cast<std::size_t>(f.length);
            }
        }
        return rows;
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

// Writes folder/table.dbf and its .cdx again with the table writer: the
// table's records as stored, then extra ones, under the tags given (name,
// key expression), in that order. The index then matches the records.
inline void reindex(const std::filesystem::path& folder, const std::string& table,
                    const std::vector<std::pair<std::string, std::string>>& tags,
                    const std::vector<tablewriter::Row>& extra = {}) {
    const Dbf dbf(folder / (table + ".dbf"));
    tablewriter::TablePlan plan;
    plan.fields = dbf.fields();
    plan.rows = dbf.rows();
    plan.rows.insert(plan.rows.end(), extra.begin(), extra.end());
    for (const auto& [name, expression] : tags) plan.tags.push_back(tablewriter::tagOn(plan, name, expression));
    tablewriter::writeTable(folder, table, plan);
}

// An amount table (QVHISING, QVHISDED) written again with `extra` more
// records, copies of its first one for organisation "0000000", which no run
// asks for, each under its own RFC: its tags (name, key expression) get
// leaves of those keys before the run's, and interior nodes above them.
inline void thickenHistory(const std::filesystem::path& folder, const std::string& table,
                           const std::vector<std::pair<std::string, std::string>>& tags, int extra) {
    const Dbf dbf(folder / (table + ".dbf"));
    const std::vector<tablewriter::FieldPlan> list = dbf.fields();
    const tablewriter::Row first = dbf.rows().at(0);
    std::vector<tablewriter::Row> rows;
    for (int i = 0; i < extra; ++i) {
        tablewriter::Row& row = rows.emplace_back(first);
        row.deleted = false;
        for (std::size_t f = 0; f < list.size(); ++f) {
            if (list[f].name == "CCCVEORG") row.values[f] = "0000000";
            if (list[f].name == "CCRFCEMP") row.values[f] = "X" + std::to_string(100000 + i);
        }
    }
    reindex(folder, table, tags, rows);
}

// Damage that only the export run's scoped search of QVHISING meets: Z2HISING
// is made two levels deep, then every pointer of its root but the first
// (which leads to the leaves of the organisation no run asks for) points into
// the index header. The folder check's pass over the keys goes down the first
// pointer only, then along the leaves, and finds nothing wrong.
inline void breakScopedSearchOfIncomes(const std::filesystem::path& folder) {
    const std::string key = "CCCVEORG+CCANOPRO+CCRFCEMP+CCCVEING";
    thickenHistory(folder, "QVHISING", {{"Z1HISING", "CCCVEING"}, {"Z2HISING", key}}, 300);
    const std::filesystem::path index = folder / "QVHISING.cdx";
    const std::string cdx = tablewriter::readFile(index);
    // A tag's header sits 512 bytes before its key expression, which starts
    // the expression pool; the root's offset is its first four bytes.
    const std::size_t pool = cdx.find(key + '\0');
    if (pool == std::string::npos || pool < 512) throw std::runtime_error("no tag " + key);
    std::uint32_t root = 0;
    std::memcpy(&root, cdx.data() + pool - 512, 4);
    if ((cdx.at(root) & 0x02) != 0) throw std::runtime_error("the root is a leaf");
    const int entries = static_cast<unsigned char>(cdx.at(root + 2));
    if (entries < 2) throw std::runtime_error("the root has one entry");
    // Interior entries: a 28-byte key, then the record number and the child pointer.
    for (int i = 1; i < entries; ++i) {
        tablewriter::patchBytes(index, root + 12 + i * (28 + 8) + 28 + 4, std::string(4, '\0'));
    }
}

}  // namespace dbfpatch
