/*
 * Reads memo texts from a memo file. The constructor opens the file and takes the block size from
 * its header. Text turns a block number into the byte offset block * blockSize, checks that the
 * block header and the data length it gives lie within the size taken at open, and reads that many
 * bytes.
 */
#include "platform/tables/fpt_memo.h"

#include <cstdint>

#include "platform/tables/bytes.h"
#include "platform/tables/tables.h"

namespace tables::detail {
namespace {

constexpr std::uint64_t kHeaderSize = 512;
constexpr int kBlockSizeAt = 6;
constexpr std::uint64_t kBlockHeaderSize = 8;
constexpr int kLengthAt = 4;

}  // namespace

FptMemo::FptMemo(const std::string& path, bool readOnly) : file_(NativeFile::Open(path, readOnly)) {
    if (file_.Size() < kHeaderSize) throw Error(path + ": damaged memo file (header cut short)");
    std::uint8_t header[kHeaderSize];
    file_.ReadAt(0, header, sizeof header);
    blockSize_ = Be16(header + kBlockSizeAt);
    if (blockSize_ == 0) throw Error(path + ": damaged memo file (block size 0)");
}

std::string FptMemo::Text(std::uint32_t block) const {
    if (block == 0) return {};
    // Widened before multiplying, since a 32-bit block times the block size can pass 32 bits. With
    // block size 64, block 10 starts at byte 640; block 4 starts at byte 256, inside the header,
    // and is refused.
    const std::uint64_t start = std::uint64_t{block} * blockSize_;
    if (start < kHeaderSize || start + kBlockHeaderSize > file_.Size()) {
        throw Error(file_.Path() + ": damaged memo file (block outside the file)");
    }
    std::uint8_t blockHeader[kBlockHeaderSize];
    file_.ReadAt(start, blockHeader, sizeof blockHeader);
    const std::uint64_t length = Be32(blockHeader + kLengthAt);
    // start fits in 48 bits and length in 32, so this sum cannot wrap.
    if (start + kBlockHeaderSize + length > file_.Size()) {
        throw Error(file_.Path() + ": damaged memo file (memo runs past the end)");
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    if (length > 0) file_.ReadAt(start + kBlockHeaderSize, text.data(), text.size());
    return text;
}

}  // namespace tables::detail
