#include "fuzz/walk.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fuzz {
namespace {

// Every visible record of the current order, every field read both ways. A
// walk that meets more records than the table holds has looped: that is a
// fault, not damage, so it is not a tables::Error.
void WalkRecords(tables::WorkArea& area) {
    const int fields = static_cast<int>(area.DBSTRUCT().size());
    std::uint32_t visited = 0;
    for (area.DBGOTOP(); !area.Eof(); area.DBSKIP()) {
        if (++visited > area.LASTREC()) throw std::logic_error("a walk meets more records than the table has");
        area.RECNO();
        area.DELETED();
        for (int pos = 1; pos <= fields; ++pos) {
            area.FieldGet(pos);
            area.FieldBytes(pos);
        }
    }
}

// Scopes that match nothing at either end, what the input asks for, and
// the start of the top record's key when the key is a bare field.
std::vector<std::string> Prefixes(tables::WorkArea& area, const tables::TagInfo& tag, std::string_view extra) {
    std::vector<std::string> prefixes = {"\x01", "\xFF\xFF"};
    if (!extra.empty()) prefixes.emplace_back(extra);
    const int keyField = area.FieldPos(tag.key);
    area.DBGOTOP();
    if (keyField > 0 && !area.Eof()) prefixes.emplace_back(area.FieldBytes(keyField).substr(0, 2));
    return prefixes;
}

void WalkTag(tables::WorkArea& area, const tables::TagInfo& tag, std::string_view extra) {
    area.ORDSETFOCUS(tag.name);
    WalkRecords(area);
    for (const std::string& prefix : Prefixes(area, tag, extra)) {
        area.ORDSCOPE(0, prefix);
        area.ORDSCOPE(1, prefix);
        WalkRecords(area);
    }
    area.ORDSCOPE(0, "");
    area.ORDSCOPE(1, "");
}

void ExerciseOpen(tables::Engine& engine, const std::string& base, std::string_view extra) {
    engine.DBUSEAREA(true, base);
    tables::WorkArea& area = engine.Current();
    WalkRecords(area);
    const std::vector<tables::TagInfo> tags = area.Tags();
    for (const tables::TagInfo& tag : tags) WalkTag(area, tag, extra);
    if (tags.empty()) return;
    area.ORDLISTCLEAR();
    area.ORDLISTADD(base);
    area.DBEVAL([] {});
}

}  // namespace

FilePair SplitPair(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    if (size < 4) return {all, {}};
    const std::size_t first = std::size_t{data[0]} | std::size_t{data[1]} << 8 | std::size_t{data[2]} << 16 |
                              std::size_t{data[3]} << 24;
    const std::string_view rest = all.substr(4);
    if (first >= rest.size()) return {rest, {}};
    return {rest.substr(0, first), rest.substr(first)};
}

void Exercise(tables::Engine& engine, const std::string& base, std::string_view extraPrefix) {
    try {
        ExerciseOpen(engine, base, extraPrefix);
    } catch (...) {
        engine.DBCLOSEALL();
        throw;
    }
    engine.DBCLOSEALL();
}

Scratch::Scratch() : folder_(temp_.path()) {}

std::string Scratch::Path(std::string_view name) const { return (folder_ / name).string(); }

void Scratch::Put(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path file = folder_ / name;
    if (bytes.empty()) {
        std::filesystem::remove(file);
        return;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace fuzz
