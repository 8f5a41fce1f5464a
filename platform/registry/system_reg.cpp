// The registry of a Windows-compatibility prefix: its HKEY_LOCAL_MACHINE is
// the text file system.reg in the prefix folder.
//
//   WINE REGISTRY Version 2
//   #arch=win64                        a 64-bit prefix; a 32-bit one has no such line
//   [Software\\Vendor\\Key] 1598795600 one section per key, its path relative to the root
//   #time=1d67ebfe6f8b8e2              key metadata
//   @="C:\\Program Files\\x.exe"       the default value; named values start with a quote
//   @=str(2):"%ProgramFiles%\\x.exe"   a text of kind n (hex): 2 expandable, 7 multi-text
//   @=dword:0000000a                   a double word, hex
//   @=hex:01,02,\                      raw bytes; a trailing backslash continues the
//     03,04                            list on the next line
//   @=hex(7):61,00,00,00               bytes of kind n; the text kinds hold UTF-16LE
//
// Key names and quoted texts escape "\" and their closing bracket or quote
// with "\", control characters as \n, \t... or octal, and every character
// above 127 as \x and up to four hex digits of its UTF-16 code unit, so the
// file itself is ASCII.
#ifndef _WIN32

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "platform/registry/registry.h"
#include "platform/text/ascii.h"
#include "platform/text/utf8.h"

namespace registry {
namespace {

namespace fs = std::filesystem;
using platform::text::AppendUtf8;
using platform::text::EqualsNoCase;
using platform::text::LowerAscii;

std::optional<std::string> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// ---------------------------------------------------------------- texts

// Reads up to maxDigits digits of base at text[i], advancing i.
char16_t Digits(std::string_view text, std::size_t& i, int base, std::size_t maxDigits) {
    unsigned value = 0;
    const std::size_t end = std::min(text.size(), i + maxDigits);
    const auto result = std::from_chars(text.data() + i, text.data() + end, value, base);
    i = static_cast<std::size_t>(result.ptr - text.data());
    return static_cast<char16_t>(value);
}

// The code unit of the escape whose letter stands at text[i] (after the "\").
char16_t Escaped(std::string_view text, std::size_t& i) {
    static constexpr std::string_view kLetters = "abtnvfre";
    static constexpr char16_t kControls[] = {7, 8, 9, 10, 11, 12, 13, 27};
    const char letter = text[i];
    if (letter == 'x') return Digits(text, ++i, 16, 4);
    if (letter >= '0' && letter <= '7') return Digits(text, i, 8, 3);
    ++i;
    const std::size_t control = kLetters.find(letter);
    return control == std::string_view::npos ? static_cast<unsigned char>(letter) : kControls[control];
}

// The code units of an escaped text that starts at text[0] and ends before an
// unescaped close; no value when close never comes.
std::optional<std::u16string> Unescape(std::string_view text, char close) {
    std::u16string units;
    std::size_t i = 0;
    while (i < text.size() && text[i] != close) {
        const char c = text[i++];
        units.push_back(c == '\\' && i < text.size() ? Escaped(text, i) : static_cast<unsigned char>(c));
    }
    if (i == text.size()) return std::nullopt;
    return units;
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Host paths are UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(const std::u16string& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00));
        } else {
            AppendUtf8(out, IsHighSurrogate(u) || IsLowSurrogate(u) ? 0xFFFD : u);
        }
    }
    return out;
}

std::u16string FromUtf16Le(std::string_view bytes) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return units;
}

// ---------------------------------------------------------------- values

bool IsTextKind(std::uint32_t kind) { return kind == kText || kind == kExpandableText || kind == kMultiText; }

// "01,ab,7f" as bytes; no value when an item is not one hex byte.
std::optional<std::string> HexBytes(std::string_view list) {
    std::string bytes;
    while (!list.empty()) {
        const std::size_t comma = std::min(list.find(','), list.size());
        std::string_view item = list.substr(0, comma);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        unsigned byte = 0;
        const auto result = std::from_chars(item.data(), item.data() + item.size(), byte, 16);
        if (item.empty() || result.ptr != item.data() + item.size() || byte > 0xFF) return std::nullopt;
        bytes += static_cast<char>(byte);
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return bytes;
}

// "<opening><kind in hex>):" at the start of data: the kind, and data moved past it.
std::optional<std::uint32_t> TakeKind(std::string_view& data, std::string_view opening) {
    if (!data.starts_with(opening)) return std::nullopt;
    data.remove_prefix(opening.size());
    std::uint32_t kind = 0;
    const auto result = std::from_chars(data.data(), data.data() + data.size(), kind, 16);
    const std::string_view rest(result.ptr, static_cast<std::size_t>(data.data() + data.size() - result.ptr));
    if (result.ec != std::errc() || !rest.starts_with("):")) return std::nullopt;
    data = rest.substr(2);
    return kind;
}

std::optional<Value> QuotedValue(std::uint32_t kind, std::string_view data) {
    if (!data.starts_with('"')) return std::nullopt;
    const auto units = Unescape(data.substr(1), '"');
    return units ? ValueFromData(kind, Utf8(*units)) : std::nullopt;
}

std::optional<Value> DoubleWordValue(std::string_view digits) {
    std::uint32_t number = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return std::nullopt;
    return Value(number);
}

std::optional<Value> HexValue(std::uint32_t kind, std::string_view list) {
    const auto bytes = HexBytes(list);
    if (!bytes) return std::nullopt;
    return ValueFromData(kind, IsTextKind(kind) ? Utf8(FromUtf16Le(*bytes)) : *bytes);
}

// A value as system.reg writes it after "name=".
std::optional<Value> ParseValue(std::string_view data) {
    if (data.starts_with('"')) return QuotedValue(kText, data);
    if (data.starts_with("dword:")) return DoubleWordValue(data.substr(6));
    if (data.starts_with("hex:")) return HexValue(kBinary, data.substr(4));
    std::string_view rest = data;
    if (const auto kind = TakeKind(rest, "str(")) return QuotedValue(*kind, rest);
    rest = data;
    if (const auto kind = TakeKind(rest, "hex(")) return HexValue(*kind, rest);
    return std::nullopt;
}

// ---------------------------------------------------------------- keys

bool IsWin64(const std::vector<std::string_view>& lines) {
    for (const std::string_view line : lines) {
        if (line.starts_with('[')) return false;
        if (line == "#arch=win64") return true;
    }
    return false;
}

// The sections that may hold key in the 32-bit view, in the order they are
// looked in. A 64-bit prefix keeps what 32-bit programs see of HKLM\SOFTWARE
// under SOFTWARE\Wow6432Node, but Wine shares some keys between the two
// views, App Paths among them: a value written for 32-bit programs to such a
// key is kept in the plain section only.
std::vector<std::string> ViewKeys(std::string_view key, bool win64) {
    const std::size_t first = std::min(key.find('\\'), key.size());
    if (!win64 || !EqualsNoCase(key.substr(0, first), "software")) return {std::string(key)};
    std::string wow = std::string(key.substr(0, first)) + "\\Wow6432Node" + std::string(key.substr(first));
    return {std::move(wow), std::string(key)};
}

bool IsSection(std::string_view line, std::string_view key) {
    if (!line.starts_with('[')) return false;
    const auto name = Unescape(line.substr(1), ']');
    return name && EqualsNoCase(Utf8(*name), key);
}

// The text after "@=" in the section of key, its continuation lines joined;
// no value when the section or its default value is missing.
std::optional<std::string> DefaultValueData(const std::vector<std::string_view>& lines,
                                            std::string_view key) {
    auto line =
        std::find_if(lines.begin(), lines.end(), [&](std::string_view l) { return IsSection(l, key); });
    if (line == lines.end()) return std::nullopt;
    for (++line; line != lines.end() && !line->starts_with('['); ++line) {
        if (!line->starts_with("@=")) continue;
        std::string data(line->substr(2));
        while (data.ends_with('\\') && ++line != lines.end()) {
            data.pop_back();
            data.append(line->substr(std::min(line->find_first_not_of(' '), line->size())));
        }
        return data;
    }
    return std::nullopt;
}

// The default value of key in the 32-bit view: from the first of its
// sections that gives one.
std::optional<Value> ViewDefaultValue(const std::vector<std::string_view>& lines, std::string_view key) {
    for (const std::string& section : ViewKeys(key, IsWin64(lines))) {
        const auto data = DefaultValueData(lines, section);
        if (auto value = data ? ParseValue(*data) : std::nullopt) return value;
    }
    return std::nullopt;
}

// A drive path (C:\...) as the host path of the prefix's dosdevices/c: link,
// the rest of it with "/" for "\"; any other text, or a drive without a link,
// unchanged.
std::string HostPath(const std::string& prefix, const std::string& text) {
    const bool letter = !text.empty() && LowerAscii(text[0]) >= 'a' && LowerAscii(text[0]) <= 'z';
    if (!letter || text.size() < 3 || text[1] != ':' || text[2] != '\\') return text;
    const fs::path link = fs::path(prefix) / "dosdevices" / (std::string(1, LowerAscii(text[0])) + ":");
    std::error_code ec;
    const fs::path drive = fs::canonical(link, ec);
    if (ec) return text;
    std::string host = drive.string();
    if (!host.ends_with('/')) host += '/';
    std::string rest = text.substr(3);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return host + rest;
}

}  // namespace

std::string DefaultPrefix() {
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return prefix;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : "";
    }
    return std::string(home) + "/.wine";
}

std::optional<Value> ReadDefaultValue(const std::string& prefix, std::string_view key) {
    const auto file = ReadWhole(fs::path(prefix) / "system.reg");
    if (!file) return std::nullopt;
    auto value = ViewDefaultValue(Lines(*file), key);
    if (auto* text = value ? std::get_if<std::string>(&*value) : nullptr) *text = HostPath(prefix, *text);
    return value;
}

std::optional<Value> GETREGISTRY(std::string_view key) { return ReadDefaultValue(DefaultPrefix(), key); }

}  // namespace registry

#endif  // _WIN32
