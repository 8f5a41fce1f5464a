#pragma once
// Other spellings of a file's path, each of which Windows reads as the file
// itself. Windows builds only.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/files/wide.h"
#include "platform/text/ascii.h"

namespace testing_support {

struct Spelling {
    std::string how;
    std::string path;
};

// For the existing file name in folder (given without a trailing
// backslash): the path in upper case, with a ".\" step before the name, and
// in short (8.3) names.
inline std::vector<Spelling> OtherSpellings(const std::string& folder, const std::string& name) {
    const std::string path = folder + "\\" + name;
    std::string upper = path;
    for (char& c : upper) c = platform::text::UpperAscii(c);
    std::wstring shortPath(MAX_PATH, L'\0');
    shortPath.resize(GetShortPathNameW(files::Wide(path).c_str(), shortPath.data(), MAX_PATH));
    return {{"upper case", upper}, {".\\ step", folder + "\\.\\" + name}, {"short name", files::Utf8(shortPath)}};
}

}  // namespace testing_support
