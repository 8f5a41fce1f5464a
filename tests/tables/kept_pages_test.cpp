// Index pages kept once read: every kept page is found with its own bytes,
// pages never kept are not found, and nothing is kept past the bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/tables/kept_pages.h"

namespace tables_test {
namespace {

using tables::detail::KeptPages;
using tables::detail::kPageSize;
using tables::detail::PageBytes;

PageBytes PageFor(std::uint32_t offset) {
    PageBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((offset / kPageSize + i) % 251);
    return bytes;
}

TEST(KeptPages, KeepsUpToTheBoundAndFindsEachPageWithItsBytes) {
    struct Case {
        std::size_t bound;
        std::size_t filePages;
        std::uint32_t step;  // pages from one offset kept to the next (modulo the file)
    };
    // Neighbouring pages, pages spread over the file (some of which compete
    // for the same slots), and a file smaller than the bound.
    for (const Case c : {Case{64, 100000, 1}, Case{500, 100000, 7919}, Case{1000, 300, 1}}) {
        SCOPED_TRACE(testing::Message() << "bound " << c.bound << ", step " << c.step);
        KeptPages kept(c.bound, c.filePages);
        const std::size_t room = std::min(c.bound, c.filePages);
        std::vector<std::uint32_t> offsets;
        for (std::uint32_t n = 1; offsets.size() < room + 5; ++n) {
            offsets.push_back(static_cast<std::uint32_t>((n * std::uint64_t{c.step}) % 99991 + 1) * kPageSize);
        }
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            const std::uint8_t* copy = kept.Keep(offsets[i], PageFor(offsets[i]).data());
            EXPECT_EQ(copy != nullptr, i < room) << offsets[i];
        }
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            const std::uint8_t* found = kept.Find(offsets[i]);
            ASSERT_EQ(found != nullptr, i < room) << offsets[i];
            const PageBytes expected = PageFor(offsets[i]);
            if (found != nullptr) {
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), found)) << offsets[i];
            }
        }
    }
}

}  // namespace
}  // namespace tables_test
