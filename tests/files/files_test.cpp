/*
 * Tests the platform file layer through its public functions: name checks (FileExists,
 * ResolveNoCase, CurrentFolder), the identity a file keeps under its several names, creating,
 * writing and closing through integer handles, erasing, and reading the start of a file. Each test
 * works inside its own temporary folder, which the fixture resolves once in SetUp so that expected
 * paths compare as plain strings. TearDown restores the working folder that some tests change.
 * Writes go through a buffer of files::kWriteBuffer bytes. FailWritesAfter and FailRemovals make
 * the device refuse bytes or removals, so the tests reach those failure paths. On POSIX, locks are
 * taken from this process and from a forked child.
 */
#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/support/temp_dir.h"
#ifdef _WIN32
#include "tests/support/spellings_win32.h"
#endif

namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so CR LF and NUL bytes come back exactly as stored. A path that cannot be
// opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode, replacing any earlier content. The temporary stream is flushed and closed at the
// end of the statement, so the file is complete before the next line opens it.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes of every value, NUL included, so that no text handling slips in.
std::string Bytes(std::size_t size, unsigned seed) {
    // mt19937 is fully specified by the standard, so the same seed always gives the same bytes and
    // a test can rebuild its expected content. Only the low 8 bits of each draw are kept.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

#ifndef _WIN32
// Takes a lock of the given type on the whole file through its own open,
// the way another program holding the file would.
int LockThroughOwnOpen(const fs::path& path, short type, int command) {
    // A descriptor of its own makes the lock belong to this open, not to the file layer. It is
    // returned so the caller ends the lock by closing it.
    const int fd = ::open(path.c_str(), O_RDWR);
    // l_start and l_len stay zero from the value initialisation. With SEEK_SET that locks from
    // offset 0 to the end of the file, however far it grows.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    // A failed open or lock records a test failure but does not stop the test.
    if (fd < 0 || ::fcntl(fd, command, &lock) != 0) ADD_FAILURE() << "could not lock " << path;
    return fd;
}
#endif

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resolved so that CurrentFolder, which reports the real folder after a change into it,
        // matches dir_ exactly.
        dir_ = fs::canonical(temp_.path());
        // Saved because several tests change the current folder. TearDown puts it back so that
        // later tests start where they expect.
        startFolder_ = fs::current_path();
    }

    void TearDown() override {
        fs::current_path(startFolder_);
    }

    // Absolute text path inside the test folder, the form the files functions take. A name
    // containing '/' reaches into subfolders.
    std::string At(const std::string& relative) const { return (dir_ / relative).string(); }

    testing_support::TempDir temp_;
    fs::path dir_;  // temp_, its links resolved
    fs::path startFolder_;
};

// ---------------------------------------------------------------- names

TEST_F(FilesTest, FileExistsOnlyForRegularFiles) {
    WriteFile(dir_ / "Data.DBF", "x");
    fs::create_directory(dir_ / "Sub");

    struct Case {
        std::string name;
        bool exists;
    };
    // Only a regular file counts: a folder, a missing name, and a file asked for in a folder where
    // it is not all answer false.
    std::vector<Case> cases = {
        {"Data.DBF", true}, {"Sub", false}, {"missing.dbf", false}, {"Sub/Data.DBF", false},
    };
#ifdef _WIN32
    cases.push_back({"data.dbf", true});  // the file system ignores letter case
#else
    // On POSIX a name that differs only in letter case names a different, absent file.
    cases.push_back({"data.dbf", false});
    // MinGW's library makes no symbolic links.
    fs::create_symlink(dir_ / "Data.DBF", dir_ / "link-to-file");
    // A link counts by what it leads to: a link to a file exists, while a link to a folder and a
    // link to nothing do not.
    fs::create_symlink(dir_ / "Sub", dir_ / "link-to-folder");
    fs::create_symlink(dir_ / "gone", dir_ / "dangling");
    cases.insert(cases.end(), {{"link-to-file", true}, {"link-to-folder", false}, {"dangling", false}});
#endif
    for (const auto& c : cases) EXPECT_EQ(files::FileExists(At(c.name)), c.exists) << c.name;
    // An empty path is never a file.
    EXPECT_FALSE(files::FileExists(""));
}

// Windows file names ignore letter case themselves: no search there.
#ifndef _WIN32
TEST_F(FilesTest, ResolveNoCaseFindsTheEntryWhateverTheLetterCase) {
    WriteFile(dir_ / "Data.DBF", "x");
    fs::create_directory(dir_ / "Sub");
    WriteFile(dir_ / "Sub" / "QVCenso.cdx", "x");
    // exact.txt and EXACT.txt both exist, so asking for exact.txt checks that an exact match is
    // preferred over a case variant.
    WriteFile(dir_ / "exact.txt", "x");
    WriteFile(dir_ / "EXACT.txt", "x");
    WriteFile(dir_ / "b.TXT", "x");
    // Neither variant matches b.txt exactly. 'B' is 0x42 and 'b' is 0x62, so in byte order B.txt
    // comes before b.TXT and is the one returned.
    WriteFile(dir_ / "B.txt", "x");
    // The ñ must match byte for byte, because only ASCII letters are folded.
    WriteFile(dir_ / "Año.dbf", "x");

    const struct {
        std::string asked;
        std::string found;  // empty: the path comes back unchanged
    } cases[] = {
        {"Data.DBF", "Data.DBF"},
        {"data.dbf", "Data.DBF"},
        {"DATA.dbf", "Data.DBF"},
        {"sub", "Sub"},                             // a folder is an entry too
        {"Sub/qvcenso.CDX", "Sub/QVCenso.cdx"},
        {"sub/qvcenso.cdx", ""},                    // only the last component is matched
        {"exact.txt", "exact.txt"},                 // an existing name wins over its variants
        {"b.txt", "B.txt"},                         // several variants: first in byte order
        {"AñO.DBF", "Año.dbf"},
        {"AÑO.dbf", ""},                            // letters beyond ASCII keep their case
        {"missing.dbf", ""},
        {"Nope/data.dbf", ""},
        {"sub/", ""},
    };
    for (const auto& c : cases) {
        // Where nothing matches, the input comes back unchanged rather than empty. That includes
        // sub/, whose trailing separator makes it unchanged although Sub exists.
        const std::string expected = c.found.empty() ? At(c.asked) : At(c.found);
        EXPECT_EQ(files::ResolveNoCase(At(c.asked)), expected) << c.asked;
    }
    // An empty path comes back empty.
    EXPECT_EQ(files::ResolveNoCase(""), "");
}

TEST_F(FilesTest, ResolveNoCaseWithoutFolderLooksInTheCurrentFolder) {
    WriteFile(dir_ / "Trubek.EXE", "x");
    fs::current_path(dir_);
    // A relative path is searched in the current folder and returned relative, keeping any ./ the
    // caller wrote.
    EXPECT_EQ(files::ResolveNoCase("trubek.exe"), "Trubek.EXE");
    EXPECT_EQ(files::ResolveNoCase("./TRUBEK.exe"), "./Trubek.EXE");
    // An unmatched relative name is returned as given.
    EXPECT_EQ(files::ResolveNoCase("other.exe"), "other.exe");
}
#endif

TEST_F(FilesTest, CurrentFolderHasNoTrailingSeparatorExceptAtTheRoot) {
    fs::current_path(dir_);
    // Exact equality depends on dir_ having been resolved in SetUp.
    EXPECT_EQ(files::CurrentFolder(), dir_.string());
    // At the root the separator is the whole folder name, as in "/", and is kept.
    fs::current_path(dir_.root_path());
    EXPECT_EQ(files::CurrentFolder(), dir_.root_path().string());
}

// ---------------------------------------------------------------- create

TEST_F(FilesTest, CreateMakesAnEmptyFileOrTruncatesAnExistingOne) {
    // The existing content is non-empty, so truncation has something to remove.
    WriteFile(dir_ / "old.txt", std::string(5000, 'o'));
    for (const char* name : {"old.txt", "new.txt"}) {
        const int handle = files::FCREATE(At(name));
        ASSERT_GE(handle, 1) << name;
        // Empty right after FCREATE, before any write: creation truncates at once, not on close.
        EXPECT_EQ(ReadAll(At(name)), "") << name;
        ASSERT_TRUE(files::FWRITE(handle, "abc"));
        ASSERT_TRUE(files::FCLOSE(handle));
        // Checked only after FCLOSE, because written bytes may wait in the buffer until then.
        EXPECT_EQ(ReadAll(At(name)), "abc") << name;
    }
}

TEST_F(FilesTest, CreateFailsWhereNoFileCanBe) {
    fs::create_directory(dir_ / "Sub");
    // An empty path, a missing parent folder, an existing subfolder and the test folder itself
    // each give -1.
    for (const std::string& path : {std::string(), At("missing/out.txt"), At("Sub"), dir_.string()}) {
        EXPECT_EQ(files::FCREATE(path), -1) << path;
    }
    // A failed create over a folder leaves the folder in place.
    EXPECT_TRUE(fs::is_directory(dir_ / "Sub"));
}

// Nothing but a regular file is ever opened for the payroll, and a file
// whose identity is refused is refused under every name; the open never
// waits (a FIFO without a reader would block a plain open for writing).
TEST_F(FilesTest, CreateRefusesWhatIsNotARegularFileAndRefusedIdentities) {
    WriteFile(dir_ / "table.dbf", "table");
    WriteFile(dir_ / "other.txt", "other");
    fs::create_directory(dir_ / "Sub");
    // hard.txt is a second name for the same file as table.dbf.
    fs::create_hard_link(dir_ / "table.dbf", dir_ / "hard.txt");
    // IdOf gives an optional identity. Putting it in the refused list makes every name that leads
    // to that file refused, including the hard link and Sub/../table.dbf.
    const std::vector<files::FileId> refused = {*files::IdOf(At("table.dbf"))};
    struct Case {
        std::string path;
        bool created;
    };
    std::vector<Case> cases = {
        {At("table.dbf"), false}, {At("hard.txt"), false}, {At("Sub/../table.dbf"), false},
        {At("Sub"), false},       {At("other.txt"), true}, {At("new.txt"), true},
    };
#ifdef _WIN32
    for (const auto& spelling : testing_support::OtherSpellings(dir_.string(), "table.dbf")) {
        cases.push_back({spelling.path, false});
    }
    // Device names, wherever they stand and whatever their extension.
    for (const std::string& device : {std::string("NUL"), At("nul.txt"), std::string("\\\\.\\NUL")}) {
        cases.push_back({device, false});
    }
#else
    // soft.txt leads to the refused file. null-link leads to a device, and fifo is a FIFO that has
    // no reader.
    fs::create_symlink(dir_ / "table.dbf", dir_ / "soft.txt");
    fs::create_symlink("/dev/null", dir_ / "null-link");
    ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0666), 0);
    cases.insert(cases.end(), {{At("soft.txt"), false}, {At("fifo"), false}, {"/dev/null", false},
                               {At("null-link"), false}});
#endif
    for (const auto& c : cases) {
        const int handle = files::FCREATE(c.path, refused);
        // FCREATE signals success with a handle of 1 or more and failure with -1.
        EXPECT_EQ(handle >= 1, c.created) << c.path;
        if (handle >= 1) {
            // Only created handles are closed, so none stays open into later tests.
            EXPECT_TRUE(files::FCLOSE(handle));
        }
    }
    // The refused file keeps its bytes: the refusal comes before any truncation.
    EXPECT_EQ(ReadAll(dir_ / "table.dbf"), "table");
    // other.txt was created and closed without writes, so it is now empty.
    EXPECT_EQ(ReadAll(dir_ / "other.txt"), "");
    EXPECT_TRUE(fs::is_directory(dir_ / "Sub"));
#ifdef _WIN32
    EXPECT_FALSE(fs::exists(dir_ / "nul.txt"));
#else
    // The FIFO is still a FIFO: no regular file replaced it.
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
#endif
}

TEST_F(FilesTest, IdentityIsTheSameUnderEveryNameOfAFile) {
    WriteFile(dir_ / "a.txt", "a");
    // Same content as a.txt, so an equal identity cannot come from the content.
    WriteFile(dir_ / "b.txt", "a");
    fs::create_hard_link(dir_ / "a.txt", dir_ / "hard.txt");
    std::vector<std::string> names = {At("hard.txt"), At("./a.txt")};
#ifdef _WIN32
    for (const auto& spelling : testing_support::OtherSpellings(dir_.string(), "a.txt")) names.push_back(spelling.path);
#else
    fs::create_symlink(dir_ / "a.txt", dir_ / "soft.txt");
    names.push_back(At("soft.txt"));
#endif
    // IdOf returns an optional, and the comparisons below compare optionals, so a missing file and
    // a different file both differ from a.
    const auto a = files::IdOf(At("a.txt"));
    ASSERT_TRUE(a);
    for (const std::string& name : names) EXPECT_EQ(files::IdOf(name), a) << name;
    EXPECT_NE(files::IdOf(At("b.txt")), a);
    // A missing file gives an empty optional.
    EXPECT_FALSE(files::IdOf(At("missing.txt")));
}

TEST_F(FilesTest, EraseRemovesTheFileUnlessRemovalsFail) {
    WriteFile(dir_ / "out.txt", "x");
    // While removals are made to fail, FERASE returns false and the file stays.
    files::FailRemovals(true);
    EXPECT_FALSE(files::FERASE(At("out.txt")));
    EXPECT_TRUE(fs::exists(dir_ / "out.txt"));
    files::FailRemovals(false);
    EXPECT_TRUE(files::FERASE(At("out.txt")));
    EXPECT_FALSE(fs::exists(dir_ / "out.txt"));
    // Erasing a file that is already gone returns false.
    EXPECT_FALSE(files::FERASE(At("out.txt")));
}

// Only a regular file is read, and only as far as asked; whatever else has
// the name answers "" at once.
TEST_F(FilesTest, ReadStartReadsOnlyTheStartOfARegularFile) {
    // Random bytes with NULs, so a read that stopped at a NUL or treated the data as text would
    // show.
    const std::string content = Bytes(5000, 4);
    WriteFile(dir_ / "log.htm", content);
    fs::create_directory(dir_ / "Sub");
    struct Case {
        std::string path;
        std::size_t limit;
        std::string expected;
    };
    // Limits above, equal to and below the size, and zero, which reads nothing. A folder and a
    // missing name both give "".
    std::vector<Case> cases = {
        {At("log.htm"), 100000, content},      {At("log.htm"), 5000, content},
        {At("log.htm"), 1024, content.substr(0, 1024)}, {At("log.htm"), 0, ""},
        {At("Sub"), 1024, ""},                 {At("missing"), 1024, ""},
    };
#ifdef _WIN32
    for (const std::string& device : {std::string("NUL"), At("nul.htm"), std::string("\\\\.\\NUL")}) {
        cases.push_back({device, 1024, ""});
    }
#else
    fs::create_symlink("/dev/zero", dir_ / "zero-link");
    ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0666), 0);
    // /dev/zero would give 1024 NUL bytes, and opening a FIFO that has no writer for reading would
    // block. The empty answer shows neither was read.
    cases.insert(cases.end(), {{At("zero-link"), 1024, ""}, {"/dev/zero", 1024, ""}, {At("fifo"), 1024, ""}});
#endif
    for (const auto& c : cases) EXPECT_EQ(files::ReadStart(c.path, c.limit), c.expected) << c.path << " " << c.limit;
}

// Windows holds files by share modes, not locks: see files_win32_test.cpp.
#ifndef _WIN32
TEST_F(FilesTest, FileLockedThroughAnotherOpenIsRefusedAndLeftUntouched) {
    const std::string content = Bytes(3000, 1);
    WriteFile(dir_ / "held.dbf", content);
    // A write lock and a read lock held elsewhere each refuse the create.
    for (const short type : {F_WRLCK, F_RDLCK}) {
        // An F_OFD_SETLK lock belongs to its open file description, so it conflicts with other
        // opens inside this same process. A classic POSIX record lock never conflicts with its own
        // process.
        const int fd = LockThroughOwnOpen(dir_ / "held.dbf", type, F_OFD_SETLK);
        EXPECT_EQ(files::FCREATE(At("held.dbf")), -1);
        // Untouched: the refusal comes before any truncation.
        EXPECT_EQ(ReadAll(At("held.dbf")), content);
        ::close(fd);
    }
    // The lock ended with close(fd), so the create now succeeds.
    const int handle = files::FCREATE(At("held.dbf"));
    EXPECT_GE(handle, 1) << "the lock is gone with its open";
    EXPECT_TRUE(files::FCLOSE(handle));
}

TEST_F(FilesTest, FileLockedByAnotherProcessIsRefusedAndLeftUntouched) {
    const std::string content = Bytes(3000, 2);
    WriteFile(dir_ / "held.dbf", content);
    // ready carries the child's lock status to the parent, and release tells the child to let go.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child takes a classic F_SETLK write lock, which belongs to its own process. It reports
    // 'y' or 'n' and then blocks until released. _exit skips the exit handlers and stdio flushing
    // that the forked copy of the test runner would otherwise run.
    if (child == 0) {
        const int fd = ::open((dir_ / "held.dbf").c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const char status = (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) ? 'y' : 'n';
        char go = 0;
        const bool ok = ::write(ready[1], &status, 1) == 1 && ::read(release[0], &go, 1) == 1;
        ::_exit(ok ? 0 : 1);
    }
    char status = 0;
    // Blocks until the child has tried its lock, so the create below meets the lock already held.
    ASSERT_EQ(::read(ready[0], &status, 1), 1);
    ASSERT_EQ(status, 'y');
    EXPECT_EQ(files::FCREATE(At("held.dbf")), -1);
    EXPECT_EQ(ReadAll(At("held.dbf")), content);
    // Writing one byte unblocks the child's read. It then exits and its lock goes with it.
    ASSERT_EQ(::write(release[1], "g", 1), 1);
    int exitStatus = 0;
    ASSERT_EQ(::waitpid(child, &exitStatus, 0), child);
    // The child exits with 0 only if both of its pipe transfers worked.
    EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}
#endif

TEST_F(FilesTest, AFileOpenHereCannotBeCreatedAgainUntilClosed) {
    const int first = files::FCREATE(At("out.txt"));
    ASSERT_GE(first, 1);
    // The second create of a file that is still open here fails, and it does not truncate what the
    // first handle writes.
    EXPECT_EQ(files::FCREATE(At("out.txt")), -1);
    ASSERT_TRUE(files::FWRITE(first, "kept"));
    ASSERT_TRUE(files::FCLOSE(first));
    EXPECT_EQ(ReadAll(At("out.txt")), "kept");
    // Once the file is closed it can be created again.
    const int again = files::FCREATE(At("out.txt"));
    EXPECT_GE(again, 1);
    EXPECT_TRUE(files::FCLOSE(again));
}

// ---------------------------------------------------------------- write

TEST_F(FilesTest, WritesLandByteExactWhateverTheirSizes) {
    // Sizes around and beyond the write buffer, records of 700, and empty writes.
    std::vector<std::size_t> sizes(200, 700);
    // The sizes cover an empty write, one byte, one short of the buffer, the buffer exactly, one
    // past it, and writes several times the buffer, mixed with the 700-byte records.
    constexpr std::size_t kBuffer = files::kWriteBuffer;
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, kBuffer - 1, kBuffer, kBuffer + 1, std::size_t{0},
                             std::size_t{3}, 3 * kBuffer + 700, 2 * kBuffer, std::size_t{5}}) {
        sizes.push_back(size);
    }
    const int handle = files::FCREATE(At("out.txt"));
    ASSERT_GE(handle, 1);
    std::string expected;
    // Each chunk has its own seed, so a chunk that is misplaced or repeated shows as a mismatch.
    unsigned seed = 10;
    for (std::size_t size : sizes) {
        const std::string chunk = Bytes(size, seed++);
        ASSERT_TRUE(files::FWRITE(handle, chunk)) << size;
        expected += chunk;
    }
    // WriteFailed stays false when every write succeeded.
    EXPECT_FALSE(files::WriteFailed(handle));
    ASSERT_TRUE(files::FCLOSE(handle));
    EXPECT_EQ(ReadAll(At("out.txt")), expected);
}

TEST_F(FilesTest, TwoOpenFilesKeepTheirOwnBytes) {
    const int a = files::FCREATE(At("a.txt"));
    const int b = files::FCREATE(At("b.txt"));
    ASSERT_GE(a, 1);
    ASSERT_GE(b, 1);
    ASSERT_NE(a, b);
    std::string expectedA, expectedB;
    for (unsigned i = 0; i < 300; ++i) {
        // The two handles write 700 and 333 bytes, so their buffers fill at different moments and
        // a mix-up between them would show.
        const std::string chunkA = Bytes(700, i), chunkB = Bytes(333, i + 1000);
        ASSERT_TRUE(files::FWRITE(a, chunkA));
        ASSERT_TRUE(files::FWRITE(b, chunkB));
        expectedA += chunkA;
        expectedB += chunkB;
    }
    ASSERT_TRUE(files::FCLOSE(a));
    ASSERT_TRUE(files::FCLOSE(b));
    EXPECT_EQ(ReadAll(At("a.txt")), expectedA);
    EXPECT_EQ(ReadAll(At("b.txt")), expectedB);
}

TEST_F(FilesTest, UnknownOrClosedHandlesAreRefused) {
    for (int handle : {-1, 0, 1, 7, 100000}) {
        // WriteFailed answers true for a handle it does not know, so such a handle never looks
        // healthy.
        EXPECT_FALSE(files::FWRITE(handle, "x")) << handle;
        EXPECT_FALSE(files::FCLOSE(handle)) << handle;
        EXPECT_TRUE(files::WriteFailed(handle)) << handle;
    }
    const int handle = files::FCREATE(At("out.txt"));
    ASSERT_GE(handle, 1);
    ASSERT_TRUE(files::FCLOSE(handle));
    // A closed handle is refused like one never issued.
    EXPECT_FALSE(files::FWRITE(handle, "x"));
    EXPECT_FALSE(files::FCLOSE(handle));
}

TEST_F(FilesTest, ADeviceThatTakesNothingFailsTheWritesAndTheClose) {
    // A limit of 0 means the device takes no bytes at all.
    files::FailWritesAfter(0);
    // Small writes only: the failure shows when the buffer goes out.
    int handle = files::FCREATE(At("out.txt"));
    ASSERT_GE(handle, 1);
    // 10 × 700 = 7000 bytes stay in the buffer, so each FWRITE still reports success. That
    // requires kWriteBuffer to be above 7000.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(files::FWRITE(handle, std::string(700, 'r')));
    // The close sends out the buffer and reports that the device refused it.
    EXPECT_FALSE(files::FCLOSE(handle));

    // A write larger than the buffer fails at once, and so does every later one.
    handle = files::FCREATE(At("out.txt"));
    ASSERT_GE(handle, 1);
    EXPECT_FALSE(files::WriteFailed(handle));
    EXPECT_FALSE(files::FWRITE(handle, std::string(files::kWriteBuffer + 1, 'r')));
    // The failure is remembered by the handle, so later writes fail too.
    EXPECT_TRUE(files::WriteFailed(handle));
    EXPECT_FALSE(files::FWRITE(handle, "x"));
    EXPECT_FALSE(files::FCLOSE(handle));
    // Nothing reached the file, and the create had emptied it.
    EXPECT_EQ(ReadAll(At("out.txt")), "");
}

TEST_F(FilesTest, FailWritesAfterKeepsExactlyTheAcceptedBytes) {
    // Enough records to fill the write buffer twice and part of a third time.
    const std::size_t records = 2 * files::kWriteBuffer / 700 + 200;
    const std::uint64_t total = records * 700;
    const std::uint64_t buffer = files::kWriteBuffer;
    // The limits fall at zero, inside the first record, at a record boundary, at the buffer
    // boundary, and one short of, exactly at and one past the total.
    for (const std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{699}, std::uint64_t{700},
                                      buffer, buffer + 1, total - 1, total, total + 1}) {
        files::FailWritesAfter(limit);
        const int handle = files::FCREATE(At("out.txt"));
        ASSERT_GE(handle, 1);
        std::string all;
        bool failedOnce = false;
        for (std::size_t i = 0; i < records; ++i) {
            const std::string record = Bytes(700, static_cast<unsigned>(i));
            const bool written = files::FWRITE(handle, record);
            // Once a write has failed, no later write on the same handle may succeed.
            EXPECT_FALSE(failedOnce && written) << "a write succeeded after a failure, limit " << limit;
            failedOnce = failedOnce || !written;
            all += record;
        }
        EXPECT_EQ(files::WriteFailed(handle), failedOnce) << limit;
        // FCLOSE succeeds only when the limit covers every byte written.
        const bool fits = limit >= total;
        EXPECT_EQ(files::FCLOSE(handle), fits) << limit;
        // The file holds exactly the accepted bytes. With a limit of 699, all writes into the
        // buffer succeed, but the file keeps only the first 699 bytes of record 0.
        EXPECT_EQ(ReadAll(At("out.txt")), all.substr(0, fits ? total : limit)) << limit;
    }
}

TEST_F(FilesTest, FailWritesAfterActsOnFilesCreatedAfterwards) {
    const int before = files::FCREATE(At("before.txt"));
    // The limit is taken up by a file when it is created, so before.txt stays unlimited.
    files::FailWritesAfter(10);
    const int after = files::FCREATE(At("after.txt"));
    // Clearing the limit does not free after.txt, which already holds its limit of 10.
    files::FailWritesAfter(std::nullopt);
    const int restored = files::FCREATE(At("restored.txt"));
    ASSERT_GE(before, 1);
    ASSERT_GE(after, 1);
    ASSERT_GE(restored, 1);
    const std::string bytes = Bytes(100, 3);
    // The results are ignored here: the outcome is judged by FCLOSE and by the contents.
    for (int handle : {before, after, restored}) files::FWRITE(handle, bytes);
    EXPECT_TRUE(files::FCLOSE(before));
    EXPECT_FALSE(files::FCLOSE(after));
    EXPECT_TRUE(files::FCLOSE(restored));
    EXPECT_EQ(ReadAll(At("before.txt")), bytes);
    // Only the first 10 of the 100 bytes were accepted.
    EXPECT_EQ(ReadAll(At("after.txt")), bytes.substr(0, 10));
    EXPECT_EQ(ReadAll(At("restored.txt")), bytes);
}

}  // namespace
