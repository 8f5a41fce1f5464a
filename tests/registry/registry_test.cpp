/*
 * Tests how the default value of the Dornavi App Paths key is read and turned into the program's
 * folder. On POSIX, each fixture test builds a temporary prefix with a drive_c folder and a
 * dosdevices/c: link, writes a system.reg text into it, and reads it back through
 * registry::ReadDefaultValue. quendral::CarpetaDelPrograma then turns that value into a folder,
 * and Host puts the host path of drive C: into the expected text. The last test checks
 * CarpetaDelPrograma alone, on values built in memory, and runs on every platform.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Quendral/carpeta.h"

namespace {

namespace fs = std::filesystem;
using registry::Value;

// The registry of a Windows-compatibility prefix, read on POSIX only;
// registry_win32_test.cpp reads the real one.
#ifndef _WIN32
constexpr const char* kHeader = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";
// With this line the prefix counts as 64-bit. The cases below show that it then reads only the
// Wow6432Node key, and that without it only the native key is read.
constexpr const char* kWin64 = "#arch=win64\n\n";
constexpr const char* kWow = R"([Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Dornavi.exe])";
constexpr const char* kNative = R"([Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Dornavi.exe])";

// A section line as the prefix writes it, with its time stamps.
std::string Section(const char* name) { return std::string(name) + " 1598795600\n#time=1d67ebfe6f8b8e2\n"; }

// A prefix folder with drive C: linked the way the prefix links it
// (dosdevices/c: -> ../drive_c) and no other drive.
class RegistryTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place, so pattern then names the new folder. canonical
    // resolves any links in the temporary path, so prefix_ matches the resolved host paths the
    // reader builds.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "registry-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        prefix_ = fs::canonical(pattern);
        fs::create_directories(prefix_ / "drive_c");
        fs::create_directories(prefix_ / "dosdevices");
        // The link target is relative to dosdevices. Following it maps C: onto drive_c; D: has no
        // link, so a D: path stays as written.
        fs::create_directory_symlink("../drive_c", prefix_ / "dosdevices" / "c:");
    }

    // WINEPREFIX is cleared so that a later test which reads DefaultPrefix falls back to the home
    // folder.
    void TearDown() override {
        ::unsetenv("WINEPREFIX");
        fs::remove_all(prefix_);
    }

    // Binary mode keeps the bytes exactly, so the CRLF case really reaches the reader with \r\n.
    void WriteSystemReg(const std::string& text) const {
        std::ofstream(prefix_ / "system.reg", std::ios::binary) << text;
    }

    // Reads from this test's own prefix instead of DefaultPrefix, so the environment plays no part
    // here.
    std::optional<Value> Read() const { return registry::ReadDefaultValue(prefix_.string(), quendral::kLlaveDornavi); }

    // "$C" stands for the host folder of drive C:.
    std::string Host(std::string text) const {
        // Only the first "$C" is replaced; no expected folder holds more than one. An empty
        // expectation stays empty.
        if (const std::size_t at = text.find("$C"); at != std::string::npos) {
            text.replace(at, 2, (prefix_ / "drive_c").string());
        }
        return text;
    }

    fs::path prefix_;
};

TEST_F(RegistryTest, FolderPrefillFromSystemReg) {
    const struct {
        const char* what;
        std::string file;  // after the header line
        std::string folder;
    } cases[] = {
        {"64-bit prefix reads the 32-bit view",
         kWin64 + Section(kWow) + R"(@="C:\\Programas\\Dornavi\\trubek.exe")" "\n", "$C/Programas/Dornavi"},
        {"64-bit prefix ignores the 64-bit view",
         kWin64 + Section(kNative) + R"(@="C:\\Programas\\Dornavi\\trubek.exe")" "\n", ""},
        {"32-bit prefix reads its own keys",
         Section(kNative) + R"(@="C:\\Programas\\Dornavi\\trubek.exe")" "\n", "$C/Programas/Dornavi"},
        {"32-bit prefix has no Wow6432Node view",
         Section(kWow) + R"(@="C:\\Programas\\Dornavi\\trubek.exe")" "\n", ""},
        {"key names match in any case",
         kWin64 + Section(R"([SOFTWARE\\wow6432node\\MICROSOFT\\windows\\currentversion\\APP PATHS\\DORNAVI.EXE])") +
             R"(@="C:\\Dornavi\\trubek.exe")" "\n",
         "$C/Dornavi"},
        {"missing key",
         kWin64 + Section(R"([Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\wordpad.exe])") +
             R"(@="C:\\Dornavi\\trubek.exe")" "\n",
         ""},
        {"key without default value, next key has one",
         kWin64 + Section(kWow) + R"("Path"="C:\\Dornavi")" "\n\n" +
             Section(R"([Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Other.exe])") +
             R"(@="C:\\Other\\other.exe")" "\n",
         ""},
        {"empty value", kWin64 + Section(kWow) + "@=\"\"\n", ""},
        {"expandable text stays unexpanded",
         kWin64 + Section(kWow) + R"(@=str(2):"%ProgramFiles%\\Dornavi\\trubek.exe")" "\n", "%ProgramFiles%\\Dornavi"},
        {"double word", kWin64 + Section(kWow) + "@=dword:0000002a\n", ""},
        {"raw bytes", kWin64 + Section(kWow) + "@=hex:2e,65,78,65\n", ""},
        {"quoted path",
         kWin64 + Section(kWow) + R"(@="\"C:\\Programas\\Dornavi\\trubek.exe\"")" "\n", ""},
        {"blank after .exe", kWin64 + Section(kWow) + R"(@="C:\\Dornavi\\trubek.exe ")" "\n", ""},
        {"no backslash", kWin64 + Section(kWow) + R"(@="trubek.exe")" "\n", ""},
        {"upper-case .EXE",
         kWin64 + Section(kWow) + R"(@="C:\\Programas\\Dornavi\\DORNAVI.EXE")" "\n", "$C/Programas/Dornavi"},
        {"program at the root of the drive", kWin64 + Section(kWow) + R"(@="c:\\trubek.exe")" "\n", "$C"},
        {"drive without a link stays as written",
         kWin64 + Section(kWow) + R"(@="D:\\Dornavi\\trubek.exe")" "\n", "D:\\Dornavi"},
        {"blanks before the last backslash are dropped",
         kWin64 + Section(kWow) + R"(@="%Dir%\\Dornavi  \\trubek.exe")" "\n", "%Dir%\\Dornavi"},
        {"characters above 127 are escaped",
         kWin64 + Section(kWow) + R"(@="C:\\N\xf3mina\\trubek.exe")" "\n", "$C/N\xc3\xb3mina"},
        {"expandable text in UTF-16 bytes over three lines",
         kWin64 + Section(kWow) +
             "@=hex(2):25,00,44,00,25,00,5c,00,\\\n  74,00,2e,00,\\\n  65,00,78,00,65,00,00,00\n",
         "%D%"},
        {"multi-text loses its NULs",
         kWin64 + Section(kWow) + "@=hex(7):44,00,00,00,5c,00,78,00,2e,00,65,00,78,00,65,00,00,00,00,00\n", "D"},
        {"CRLF line ends",
         "#arch=win64\r\n\r\n" + Section(kWow) + "@=\"C:\\\\Dornavi\\\\trubek.exe\"\r\n", "$C/Dornavi"},
    };
    // Each case writes system.reg over the previous one, so no case sees another's keys. For
    // example, "C:\\Programas\\Dornavi\\DORNAVI.EXE" loses its file name and maps to
    // $C/Programas/Dornavi, while "c:\\trubek.exe" gives just $C.
    for (const auto& c : cases) {
        WriteSystemReg(kHeader + c.file);
        EXPECT_EQ(quendral::CarpetaDelPrograma(Read()), Host(c.folder)) << c.what;
    }
}

// A Value holds either text or a 32-bit number. The hex cases show bytes taken little-endian and
// at most four of them: 01,02 gives 0x0201, and 01..06 gives 0x04030201. Empty, malformed or named
// values give no value.
TEST_F(RegistryTest, ValueKindsKeepTheirMeaning) {
    const struct {
        std::string line;
        std::optional<Value> value;
    } cases[] = {
        {R"(@="a\\b\"c\"")", Value(std::string("a\\b\"c\""))},
        {R"(@=str(2):"%SystemRoot%\\x")", Value(std::string("%SystemRoot%\\x"))},
        {R"(@="tab\there\0end")", Value(std::string("tab\there" "end"))},
        {R"(@="\x20ac\xd83d\xde00")", Value(std::string("\xe2\x82\xac\xf0\x9f\x98\x80"))},
        {"@=dword:0000002a", Value(std::uint32_t{42})},
        {"@=dword:ffffffff", Value(std::uint32_t{0xFFFFFFFF})},
        {"@=hex:01,02", Value(std::uint32_t{0x0201})},
        {"@=hex:01,02,03,04,05,06", Value(std::uint32_t{0x04030201})},
        {"@=hex(4):0a,00,00,00", Value(std::uint32_t{10})},
        {"@=hex(b):41,00,42,00", Value(std::string("AB"))},
        {"@=hex(7):61,00,00,00,62,00,00,00,00,00", Value(std::string("ab"))},
        {"@=hex:", std::nullopt},
        {"@=hex(7):00,00,00,00", std::nullopt},
        {"@=\"\"", std::nullopt},
        {"@=dword:xyz", std::nullopt},
        {"@=hex:1g", std::nullopt},
        {R"(@="never closed)", std::nullopt},
        {"\"Named\"=\"not the default\"", std::nullopt},
    };
    // Every line is set under the Wow6432Node key of a 64-bit prefix, so only the value kind
    // varies between cases.
    for (const auto& c : cases) {
        WriteSystemReg(kHeader + std::string(kWin64) + Section(kWow) + c.line + "\n");
        EXPECT_EQ(Read(), c.value) << c.line;
    }
}

// Neither a prefix without system.reg nor a prefix folder that does not exist yields a value.
TEST_F(RegistryTest, NoFileNoValue) {
    EXPECT_EQ(Read(), std::nullopt);
    EXPECT_EQ(registry::ReadDefaultValue((prefix_ / "missing").string(), quendral::kLlaveDornavi), std::nullopt);
}

// setenv's last argument overwrites any WINEPREFIX already set in the environment.
TEST_F(RegistryTest, ThePrefixComesFromWINEPREFIXOrTheHomeFolder) {
    WriteSystemReg(kHeader + std::string(kWin64) + Section(kWow) + R"(@="C:\\Dornavi\\trubek.exe")" "\n");
    ::setenv("WINEPREFIX", prefix_.c_str(), 1);
    EXPECT_EQ(registry::DefaultPrefix(), prefix_.string());
    // The expected folder shows that CarpetaRegistrada follows WINEPREFIX and maps C:\Dornavi onto
    // drive_c/Dornavi.
    EXPECT_EQ(quendral::CarpetaRegistrada(), (prefix_ / "drive_c" / "Dornavi").string());

    ::unsetenv("WINEPREFIX");
    const char* home = std::getenv("HOME");
    // The home fallback is checked only when HOME is set and not empty.
    if (home && *home) {
        EXPECT_EQ(registry::DefaultPrefix(), std::string(home) + "/.wine");
    }
}

#endif

TEST(CarpetaDelPrograma, RulesOnTheValue) {
    struct Case {
        std::optional<Value> value;
        std::string folder;
    };
    // The value must be text ending in a backslash, a name and .exe in any case, with something
    // left before that backslash. "\\x.exe" and "   \\trubek.exe" leave nothing once blanks are
    // dropped, so they give "".
    const std::vector<Case> cases = {
        {std::nullopt, ""},
        {Value(std::uint32_t{7}), ""},
        {Value(std::string("exe")), ""},
        {Value(std::string(".exe")), ""},
        {Value(std::string("\\x.exe")), ""},
        {Value(std::string("C:\\trubek.exe")), "C:"},
        {Value(std::string("C:\\Dornavi\\trubek.ExE")), "C:\\Dornavi"},
        {Value(std::string("C:\\Dornavi\\trubek.exe\"")), ""},
        {Value(std::string("C:\\Dornavi\\trubek.com")), ""},
        {Value(std::string("   \\trubek.exe")), ""},
#ifdef _WIN32
        // Only the backslash separates.
        {Value(std::string("C:\\Dornavi/trubek.exe")), "C:"},
        {Value(std::string("/opt/dornavi/trubek.exe")), ""},
#else
        // A drive path has become a host path.
        {Value(std::string("/opt/dornavi/drive_c/Dornavi/trubek.exe")), "/opt/dornavi/drive_c/Dornavi"},
#endif
    };
    // The failure message shows the text of the value, or "(not text)" for a number or for no
    // value.
    for (const auto& c : cases) {
        const std::string shown = c.value && std::holds_alternative<std::string>(*c.value)
                                      ? std::get<std::string>(*c.value)
                                      : "(not text)";
        EXPECT_EQ(quendral::CarpetaDelPrograma(c.value), c.folder) << shown;
    }
}

}  // namespace
