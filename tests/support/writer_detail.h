#pragma once
// Inside the table writer: pieces shared by its source files.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/tablewriter.h"

namespace tablewriter::detail {

// The keys one tag collected, in record order: entry i is
// keys[i*keyLength, (i+1)*keyLength) for record recnos[i].
struct TagKeys {
    const TagPlan* plan = nullptr;
    std::string keys;
    std::vector<std::uint32_t> recnos;
};

// Throws std::invalid_argument unless every tag can be stored (names,
// lengths, expressions, functions) and no two share a name.
void checkTags(const std::vector<TagPlan>& tags);

// Writes the .cdx: the tags in the given order (header offsets ascending).
// Sorts each tag's keys and releases them once written.
void writeCdx(const std::filesystem::path& file, std::vector<TagKeys>& tags);

// A file the writer creates (truncating it); every write and the close
// throw std::runtime_error when they fail.
class OutputFile {
public:
    explicit OutputFile(const std::filesystem::path& path);
    void write(std::string_view bytes);
    // Writes bytes at offset, which may lie before the end written so far.
    void writeAt(std::uint64_t offset, std::string_view bytes);
    void close();

private:
    void check();

    std::filesystem::path path_;
    std::ofstream out_;
};

// Index of the field named name in any case.
std::optional<std::size_t> findField(const std::vector<FieldPlan>& fields, std::string_view name);

}  // namespace tablewriter::detail
