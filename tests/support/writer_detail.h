#pragma once
// Inside the table writer: pieces shared by its source files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/tablewriter.h"

namespace tablewriter::detail {

// The keys one tag collected, in record order: entry i is
// keys[i*keyLength, (i+1)*keyLength) for record recnos[i].
struct TagKeys {
    const TagSpec* plan = nullptr;
    std::string keys;
    std::vector<std::uint32_t> recnos;
};

// Throws std::invalid_argument unless every tag can be stored (names,
// lengths, expressions, functions) and no two share a name.
void checkTags(const std::vector<TagSpec>& tags);

// Writes the .cdx: the tags in the given order (header offsets ascending).
// Sorts each tag's keys and releases them once written.
void writeCdx(const std::filesystem::path& file, std::vector<TagKeys>& tags);

// Index of the field named name in any case.
std::optional<std::size_t> findField(const std::vector<FieldSpec>& fields, std::string_view name);

}  // namespace tablewriter::detail
