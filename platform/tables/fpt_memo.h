#pragma once
// FoxPro memo file (.fpt): the texts of a table's memo fields.
//
// Header (512 bytes, big-endian numbers):
//   off 0  u32 BE  next free block (not needed for reading)
//   off 4  u16     zero
//   off 6  u16 BE  block size in bytes
// Block k starts at k * blockSize (never inside the header):
//   off 0  u32 BE  block type (0 picture, 1 text)
//   off 4  u32 BE  data length
//   off 8  data, running on through the following blocks; no terminator.

#include <cstdint>
#include <string>

#include "platform/tables/native_file.h"

namespace tables::detail {

class FptMemo {
public:
    // Opens and checks the header of an existing memo file; raises Error.
    FptMemo(const std::string& path, bool readOnly);

    // The text stored at block; block 0 is the empty memo. Raises Error when
    // the block or its length lies outside the file.
    std::string Text(std::uint32_t block) const;

    const NativeFile& File() const { return file_; }

private:
    NativeFile file_;
    std::uint32_t blockSize_ = 0;
};

}  // namespace tables::detail
