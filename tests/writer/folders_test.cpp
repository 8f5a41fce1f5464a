// The folder helpers that tests use to make variants of fixture folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/tablewriter.h"

namespace {

namespace fs = std::filesystem;
using namespace tablewriter;

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(WriterTempDir, RemovesItselfWithWhatTestsLeftInside) {
    fs::path kept;
    {
        const TempDir dir;
        kept = dir.path();
        ASSERT_TRUE(fs::is_directory(kept));
        EXPECT_TRUE(fs::is_empty(kept));
        fs::create_directory(kept / "sub");
        writeText(kept / "sub" / "locked.dbf", "x");
        fs::permissions(kept / "sub" / "locked.dbf", fs::perms::none);
        fs::permissions(kept / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(WriterTempDir, MovingHandsOverTheFolder) {
    TempDir first;
    const fs::path path = first.path();
    TempDir second(std::move(first));
    EXPECT_EQ(second.path(), path);
    EXPECT_TRUE(first.path().empty());
    TempDir third;
    const fs::path replaced = third.path();
    third = std::move(second);
    EXPECT_FALSE(fs::exists(replaced));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(third.file("A.dbf"), (path / "A.dbf").string());
    EXPECT_NE(TempDir().path(), TempDir().path());
}

TEST(WriterCopyFolder, CopiesTheFilesWritable) {
    const TempDir copy = copyFolder(std::string(QUENDRAL_TEST_DATA) + "/dornavi-sample");
    const std::string original = readFile(std::string(QUENDRAL_TEST_DATA) + "/dornavi-sample/QVHISEMP.cdx");
    EXPECT_EQ(readFile(copy.file("QVHISEMP.cdx")), original);
    EXPECT_TRUE(fs::exists(copy.file("trubek.exe")));
    EXPECT_NE(fs::status(copy.file("QVHISEMP.dbf")).permissions() & fs::perms::owner_write, fs::perms::none);
    patchBytes(copy.file("QVHISEMP.dbf"), 0, "\x30");  // the copy can be changed
    EXPECT_EQ(readFile(copy.file("QVHISEMP.dbf"))[0], '\x30');
}

TEST(WriterCopyFolder, LeavesSubfoldersOut) {
    const TempDir source;
    writeText(source.path() / "A.dbf", "a");
    fs::create_directory(source.path() / "sub");
    writeText(source.path() / "sub" / "B.dbf", "b");
    const TempDir copy = copyFolder(source.path());
    EXPECT_TRUE(fs::exists(copy.file("A.dbf")));
    EXPECT_FALSE(fs::exists(copy.file("sub")));
}

TEST(WriterFileEdits, PatchTruncateAndRemove) {
    const TempDir dir;
    const fs::path file = dir.path() / "T.dbf";
    writeText(file, "0123456789");
    patchBytes(file, 2, std::string("\0\xFF", 2));
    EXPECT_EQ(readFile(file), std::string("01\0\xFF" "456789", 10));
    patchBytes(file, 12, "AB");  // past the end: the file grows, the gap is zero
    EXPECT_EQ(readFile(file), std::string("01\0\xFF" "456789\0\0AB", 14));
    truncateFile(file, 3);
    EXPECT_EQ(readFile(file), std::string("01\0", 3));
    removeFile(file);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_THROW(removeFile(file), std::runtime_error);
    EXPECT_THROW(readFile(file), std::runtime_error);
    EXPECT_THROW(patchBytes(file, 0, "x"), std::runtime_error);
}

}  // namespace
