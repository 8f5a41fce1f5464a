// The temporary folder and the folder helpers that tests use to make
// variants of fixture folders and to tell whether a folder changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/tablewriter.h"

namespace {

namespace fs = std::filesystem;
using namespace tablewriter;
using testing_support::TempDir;

// Binary mode writes the text byte for byte, with no newline translation.
void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(TempDir, RemovesItselfWithWhatTestsLeftInside) {
    fs::path kept;
    {
        const TempDir dir;
        kept = dir.path();
        ASSERT_TRUE(fs::is_directory(kept));
        EXPECT_TRUE(fs::is_empty(kept));
        fs::create_directory(kept / "sub");
        writeText(kept / "sub" / "locked.dbf", "x");
        // The file and its folder lose write permission, yet the TempDir must still be removed at
        // the end of the block.
        fs::permissions(kept / "sub" / "locked.dbf", fs::perms::none);
        fs::permissions(kept / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(TempDir, MovingHandsOverTheFolder) {
    TempDir first;
    const fs::path path = first.path();
    TempDir second(std::move(first));
    EXPECT_EQ(second.path(), path);
    // The moved-from object is left with an empty path.
    EXPECT_TRUE(first.path().empty());
    TempDir third;
    const fs::path replaced = third.path();
    third = std::move(second);
    // Move assignment removes the folder the target held before it takes over the other one.
    EXPECT_FALSE(fs::exists(replaced));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(third.file("A.dbf"), (path / "A.dbf").string());
    // Each TempDir gets a folder of its own.
    EXPECT_NE(TempDir().path(), TempDir().path());
}

TEST(WriterCopyFolder, CopiesTheFilesWritable) {
    const TempDir copy = copyFolder(std::string(QUENDRAL_TEST_DATA) + "/dornavi-sample");
    const std::string original = readFile(std::string(QUENDRAL_TEST_DATA) + "/dornavi-sample/QVHISEMP.cdx");
    EXPECT_EQ(readFile(copy.file("QVHISEMP.cdx")), original);
    // Files that are not tables are copied too.
    EXPECT_TRUE(fs::exists(copy.file("trubek.exe")));
    EXPECT_NE(fs::status(copy.file("QVHISEMP.dbf")).permissions() & fs::perms::owner_write, fs::perms::none);
    // A successful write proves the copy is writable.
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
    // The subfolder is not recreated in the copy.
    EXPECT_FALSE(fs::exists(copy.file("sub")));
}

// The new name of a renamed file. Under Wine a rename that changes only the
// letter case of a name leaves the name as it was.
#ifdef _WIN32
constexpr const char* kRenamed = "B-renamed.cdx";
#else
// Elsewhere the rename changes only the letter case, from B.cdx to b.cdx.
constexpr const char* kRenamed = "b.cdx";
#endif

// Any change to a file of the folder shows in its snapshot; subfolders are
// not part of it.
TEST(WriterSnapshotFolder, SeesEveryChangeOfTheFolderFiles) {
    struct Case {
        const char* name;
        // Captureless lambdas convert to this function pointer.
        void (*change)(const fs::path& folder);
        bool seen;
    };
    const Case cases[] = {
        {"one byte changed", [](const fs::path& f) { patchBytes(f / "A.dbf", 1, "X"); }, true},
        {"a file grown", [](const fs::path& f) { patchBytes(f / "A.dbf", 3, "d"); }, true},
        {"a file emptied", [](const fs::path& f) { truncateFile(f / "B.cdx", 0); }, true},
        {"a file removed", [](const fs::path& f) { removeFile(f / "B.cdx"); }, true},
        {"a file added", [](const fs::path& f) { writeText(f / "C.txt", ""); }, true},
        {"a file renamed", [](const fs::path& f) { fs::rename(f / "B.cdx", f / kRenamed); }, true},
        {"a subfolder's file changed",
         [](const fs::path& f) { writeText(f / "sub" / "D.dbf", "z"); }, false},
        {"a byte written as it was", [](const fs::path& f) { patchBytes(f / "A.dbf", 0, "a"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        writeText(dir.path() / "A.dbf", "abc");
        // The explicit length keeps the leading NUL, which would otherwise end the literal.
        writeText(dir.path() / "B.cdx", std::string("\0\x01", 2));
        fs::create_directory(dir.path() / "sub");
        const FolderSnapshot before = snapshotFolder(dir.path());
        // Only A.dbf and B.cdx count; the sub folder is left out.
        EXPECT_EQ(before.size(), 2u);
        c.change(dir.path());
        EXPECT_EQ(snapshotFolder(dir.path()) != before, c.seen);
    }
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
    // Each of these helpers throws on a file that no longer exists.
    EXPECT_THROW(removeFile(file), std::runtime_error);
    EXPECT_THROW(readFile(file), std::runtime_error);
    EXPECT_THROW(patchBytes(file, 0, "x"), std::runtime_error);
}

}  // namespace
