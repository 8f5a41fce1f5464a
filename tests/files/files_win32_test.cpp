// The file layer on Windows: share modes, the read-only attribute, another
// process holding the payroll file, the current drive and folder, and UTF-8
// names.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/files.h"
#include "platform/files/wide.h"
#include "tests/support/child_win32.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The UTF-8 text of a path, as the program keeps paths.
std::string Utf8(const fs::path& path) {
    // u8string gives char8_t text, which is copied byte for byte into a std::string because the
    // file layer takes UTF-8 in plain strings.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

class FilesOnWindows : public ::testing::Test {
protected:
    void TearDown() override { SetCurrentDirectoryW(startFolder_.c_str()); }

    // The name goes through NativePath before joining and back to UTF-8 afterwards, so names with
    // accents keep their letters.
    std::string At(const std::string& name) const { return Utf8(dir_ / files::NativePath(name)); }
    void Write(const std::string& name, const std::string& bytes) const {
        // Opened through NativePath, as the file layer does, so accented names reach the same
        // file.
        std::ofstream(files::NativePath(At(name)), std::ios::binary) << bytes;
    }

    testing_support::TempDir temp_;
    // Initialised from temp_, which is declared first and therefore constructed before this
    // member.
    fs::path dir_ = fs::canonical(temp_.path());
    // Kept as a wide string so that TearDown can restore a folder whose name has letters outside
    // ASCII.
    std::wstring startFolder_ = fs::current_path().wstring();
};

TEST_F(FilesOnWindows, TheSeparatorIsABackslashAndLetterCaseIsLeftToTheFileSystem) {
    Write("Data.DBF", "x");
    EXPECT_EQ(files::Separator(), "\\");
    for (const char* name : {"Data.DBF", "data.dbf", "DATA.DBF"}) {
        // Each spelling is returned unchanged and each is found, because the file system itself
        // ignores letter case.
        EXPECT_EQ(files::ResolveNoCase(At(name)), At(name)) << name;
        EXPECT_TRUE(files::FileExists(At(name))) << name;
    }
}

TEST_F(FilesOnWindows, CurrentDriveAndFolderAtTheRootAndBelow) {
    fs::create_directories(dir_ / "Datos" / "Nomina");
    const std::wstring root = dir_.root_path().wstring();                    // "C:\"
    const std::string drive(1, static_cast<char>(std::towupper(root[0])));   // "C"
    const struct {
        fs::path folder;
        std::string curdir;
    } cases[] = {
        {dir_.root_path(), ""},
        {dir_, Utf8(dir_.relative_path())},
        {dir_ / "Datos" / "Nomina", Utf8(dir_.relative_path() / "Datos" / "Nomina")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SetCurrentDirectoryW(c.folder.wstring().c_str())) << c.folder;
        // The drive letter alone, in upper case, at every depth.
        EXPECT_EQ(files::CURDRIVE(), drive) << c.folder;
        EXPECT_EQ(files::CURDIR(), c.curdir) << c.folder;
    }
}

TEST_F(FilesOnWindows, FoldersAndFilesWithAccentedNames) {
    const std::string folder = At("Año 2010");
    ASSERT_TRUE(CreateDirectoryW(files::Wide(folder).c_str(), nullptr));
    // The path is joined as UTF-8 text with the Windows separator.
    const std::string payroll = folder + "\\Nómina.txt";
    const int handle = files::FCREATE(payroll);
    ASSERT_GE(handle, 1);
    ASSERT_TRUE(files::FWRITE(handle, "ñ\r\n"));
    ASSERT_TRUE(files::FCLOSE(handle));
    EXPECT_TRUE(files::FileExists(payroll));
    EXPECT_TRUE(fs::exists(dir_ / L"Año 2010" / L"Nómina.txt"));
    EXPECT_EQ(ReadAll(dir_ / L"Año 2010" / L"Nómina.txt"), "ñ\r\n") << "binary: CR LF kept as it is";
    ASSERT_TRUE(SetCurrentDirectoryW(files::Wide(folder).c_str()));
    // CurrentFolder gives back UTF-8 text equal to the path that was built here.
    EXPECT_EQ(files::CurrentFolder(), folder);
    EXPECT_EQ(files::CURDIR(), Utf8(dir_.relative_path()) + "\\Año 2010");
}

TEST_F(FilesOnWindows, AFileWithTheReadOnlyAttributeIsNotCreatedOver) {
    Write("kept.txt", "kept");
    // With the read-only attribute set, FCREATE fails rather than truncating.
    ASSERT_TRUE(SetFileAttributesW(files::Wide(At("kept.txt")).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(files::FCREATE(At("kept.txt")), -1);
    // Cleared again so that the file does not stay read-only after the test.
    SetFileAttributesW(files::Wide(At("kept.txt")).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadAll(At("kept.txt")), "kept");
}

// Another open of the file, by this program or any other: exclusive (as the
// table engine holds a table) or shared with readers only (a table opened
// read-only). Either refuses a writer, so the create fails untouched.
TEST_F(FilesOnWindows, AFileOpenThroughAnotherHandleIsRefusedAndLeftUntouched) {
    Write("held.dbf", "content");
    const struct {
        DWORD access;
        DWORD share;
    } holders[] = {{GENERIC_READ | GENERIC_WRITE, 0}, {GENERIC_READ, FILE_SHARE_READ}};
    for (const auto& h : holders) {
        const HANDLE held = CreateFileW(files::Wide(At("held.dbf")).c_str(), h.access, h.share, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_EQ(files::FCREATE(At("held.dbf")), -1) << h.share;
        // Closed before reading, because the exclusive hold would keep this reader out as well.
        CloseHandle(held);
        EXPECT_EQ(ReadAll(At("held.dbf")), "content") << h.share;
    }
    const int handle = files::FCREATE(At("held.dbf"));
    EXPECT_GE(handle, 1) << "the hold is gone with its handle";
    EXPECT_TRUE(files::FCLOSE(handle));
}

// Run by the next test in a process of its own.
TEST(FilesChild, DISABLED_HoldsTheFileUntilReleased) {
    const std::string path = testing_support::Environment("QUENDRAL_HOLD_FILE");
    const HANDLE held = CreateFileW(files::Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << path;
    // Signalled only once the handle is open, so the parent's create meets the hold.
    testing_support::NamedEvent(testing_support::Environment("QUENDRAL_HELD")).Set();
    // The child keeps the file until the parent sets the release event.
    EXPECT_TRUE(testing_support::NamedEvent(testing_support::Environment("QUENDRAL_RELEASE")).Wait());
    CloseHandle(held);
}

TEST_F(FilesOnWindows, AFileHeldByAnotherProcessIsRefusedAndLeftUntouched) {
    Write("held.dbf", "content");
    const testing_support::NamedEvent held, release;
    testing_support::ChildTest child("FilesChild.DISABLED_HoldsTheFileUntilReleased",
                                     {{"QUENDRAL_HOLD_FILE", At("held.dbf")},
                                      {"QUENDRAL_HELD", held.Name()},
                                      {"QUENDRAL_RELEASE", release.Name()}});
    // Waits until the child holds the file before trying to create it.
    ASSERT_TRUE(held.Wait());
    EXPECT_EQ(files::FCREATE(At("held.dbf")), -1);
    release.Set();
    // A child exit code of 0 means it opened the file and was released as planned.
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(ReadAll(At("held.dbf")), "content") << "read once released: the hold keeps readers out too";
    const int handle = files::FCREATE(At("held.dbf"));
    EXPECT_GE(handle, 1);
    EXPECT_TRUE(files::FCLOSE(handle));
}

}  // namespace
