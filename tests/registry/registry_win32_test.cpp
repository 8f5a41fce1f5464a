// GETREGISTRY through the Windows registry: a key of the test's own under
// HKEY_LOCAL_MACHINE\SOFTWARE in the 32-bit view, one value kind at a time.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/files/wide.h"
#include "platform/registry/registry.h"

namespace {

using registry::Value;

constexpr const wchar_t* kKey = L"SOFTWARE\\Quendral test registry";
constexpr std::string_view kKeyUtf8 = "SOFTWARE\\Quendral test registry";

// The key, made in the view named by view (KEY_WOW64_32KEY or _64KEY) and
// removed from both at the end.
class RegistryKey : public ::testing::Test {
protected:
    void TearDown() override {
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, view, 0);
    }

    void SetDefault(DWORD kind, const std::string& bytes, REGSAM view = KEY_WOW64_32KEY) const {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, nullptr, 0, kind, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
};

// The stored bytes of a UTF-16 text (its code units, little-endian).
std::string Units(std::wstring_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

std::string Describe(const std::optional<Value>& value) {
    if (!value) return "(no value)";
    if (const auto* n = std::get_if<std::uint32_t>(&*value)) return "number " + std::to_string(*n);
    return "text \"" + std::get<std::string>(*value) + "\"";
}

TEST_F(RegistryKey, ValueKindsKeepTheirMeaning) {
    const struct {
        const char* what;
        DWORD kind;
        std::string bytes;
        std::optional<Value> expected;
    } cases[] = {
        {"text, UTF-16 to UTF-8", REG_SZ, Units(std::wstring(L"C:\\Módulo\\Dornavi.exe") + L'\0'),
         Value(std::string("C:\\Módulo\\Dornavi.exe"))},
        {"expandable text, not expanded", REG_EXPAND_SZ, Units(std::wstring(L"%ProgramFiles%\\x.exe") + L'\0'),
         Value(std::string("%ProgramFiles%\\x.exe"))},
        {"multi-text, NULs removed", REG_MULTI_SZ, Units(std::wstring(L"ab\0cd\0\0", 7)), Value(std::string("abcd"))},
        {"double word", REG_DWORD, std::string("\x0a\x01\x00\x00", 4), Value(std::uint32_t{0x10a})},
        {"raw bytes, a number", REG_BINARY, std::string("\x01\x02", 2), Value(std::uint32_t{0x0201})},
        {"other kind, its bytes without NULs", REG_QWORD, std::string("A\0B\0\0\0\0\0", 8), Value(std::string("AB"))},
        {"empty text", REG_SZ, Units(std::wstring(1, L'\0')), std::nullopt},
        {"no bytes", REG_BINARY, std::string(), std::nullopt},
    };
    for (const auto& c : cases) {
        SetDefault(c.kind, c.bytes);
        EXPECT_EQ(Describe(registry::GETREGISTRY(kKeyUtf8)), Describe(c.expected)) << c.what;
    }
}

TEST_F(RegistryKey, NoKeyOrNoDefaultValueGivesNoValue) {
    EXPECT_EQ(registry::GETREGISTRY(kKeyUtf8), std::nullopt);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const std::string named = Units(std::wstring(L"x.exe") + L'\0');
    RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(named.data()),
                   static_cast<DWORD>(named.size()));
    RegCloseKey(key);
    EXPECT_EQ(registry::GETREGISTRY(kKeyUtf8), std::nullopt);
}

TEST_F(RegistryKey, OnlyThe32BitViewIsRead) {
    SetDefault(REG_SZ, Units(std::wstring(L"C:\\64\\x.exe") + L'\0'), KEY_WOW64_64KEY);
    EXPECT_EQ(registry::GETREGISTRY(kKeyUtf8), std::nullopt);
    SetDefault(REG_SZ, Units(std::wstring(L"C:\\32\\x.exe") + L'\0'), KEY_WOW64_32KEY);
    EXPECT_EQ(Describe(registry::GETREGISTRY(kKeyUtf8)), Describe(Value(std::string("C:\\32\\x.exe"))));
}

}  // namespace
