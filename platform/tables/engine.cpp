/*
 * Keeps the work areas of one process-wide engine. Each area owns an open table under an alias,
 * which is the upper-cased base name of its path, and one area number is current. Opening picks an
 * area, either the lowest free one or the current one after closing it, checks that the alias is
 * unused and places the new area there. Selecting switches the current area by number or by alias.
 * The engine also keeps the hide-deleted setting, which is passed to each area when it opens, and
 * a list of the file ids met.
 */
#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tables/native_file.h"
#include "platform/tables/tables.h"
#include "platform/tables/text.h"
#include "platform/tables/work_area.h"

namespace tables {
namespace {

// Work areas are numbered from 1; the engine the tool was written for
// allows this many.
constexpr std::size_t kMaxAreas = 65534;

// The table's base name: the path's last component.
std::string_view BaseName(std::string_view path) {
#ifdef _WIN32
    // On Windows a backslash or a drive colon also ends a directory part, so "C:\data\cust" gives
    // "cust".
    const std::size_t cut = path.find_last_of("/\\:");
#else
    const std::size_t cut = path.rfind('/');
#endif
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Only text that is all decimal digits counts; empty text, stray characters or a value that
// overflows give nullopt, so the text is treated as an alias.
std::optional<std::size_t> AreaNumber(std::string_view text) {
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

}  // namespace

// Slots grow on demand and may leave null gaps where areas were closed.
struct Engine::State {
    std::vector<std::unique_ptr<detail::Area>> areas;  // area n at n - 1; null when free
    std::size_t current = 1;
    bool deletedHidden = false;

    // Gives null for 0, for numbers past the vector and for free slots.
    detail::Area* At(std::size_t n) const { return n >= 1 && n <= areas.size() ? areas[n - 1].get() : nullptr; }

    // Can return areas.size() + 1, a slot not allocated yet; Place grows the vector.
    std::size_t LowestFree() const {
        std::size_t n = 1;
        while (At(n) != nullptr) ++n;
        return n;
    }

    // Returns 0 for no match, which is free to use because areas start at 1; aliases compare
    // without regard to case.
    std::size_t Find(std::string_view alias) const {
        for (std::size_t n = 1; n <= areas.size(); ++n) {
            if (At(n) != nullptr && detail::EqualsNoCase(At(n)->Alias(), alias)) return n;
        }
        return 0;
    }

    // The vector grows to the current number so the slot exists before the area is stored.
    void Place(std::unique_ptr<detail::Area> area) {
        if (areas.size() < current) areas.resize(current);
        areas[current - 1] = std::move(area);
    }
};

Engine::Engine() : state_(std::make_unique<State>()) {}
Engine::~Engine() = default;

// Only DBFCDX is accepted, in any letter case, and nothing else changes.
void Engine::RDDSETDEFAULT(std::string_view driver) {
    if (!detail::EqualsNoCase(driver, "DBFCDX")) throw Error("unknown table driver " + std::string(driver));
}

void Engine::SetDeleted(bool hidden) { state_->deletedHidden = hidden; }
bool Engine::DeletedHidden() const { return state_->deletedHidden; }

void Engine::DBUSEAREA(bool newArea, const std::string& path, bool readOnly) {
    // The area is chosen first: after a failed open it is current and empty.
    if (newArea) {
        state_->current = state_->LowestFree();
    } else {
        DBCLOSEAREA();
    }
    // LowestFree can go past the limit when every area is taken.
    if (state_->current > kMaxAreas) throw Error("no free work area");
    const std::string alias = detail::UpperAscii(BaseName(path));
    if (alias.empty()) throw Error("cannot open " + path + ".dbf: no table name");
    // On this or any later failure, the chosen area stays current and empty.
    if (state_->Find(alias) != 0) throw Error("alias " + alias + " is already in use");
    state_->Place(std::make_unique<detail::Area>(alias, path, readOnly, state_->deletedHidden));
}

void Engine::DBSELECTAREA(std::string_view aliasOrNumber) {
    const std::string_view text = detail::TrimBlanks(aliasOrNumber);
    if (const std::optional<std::size_t> n = AreaNumber(text)) {
        if (*n > kMaxAreas) throw Error("no work area " + std::string(text));
        // Area 0 selects the lowest free area.
        state_->current = *n == 0 ? state_->LowestFree() : *n;
        return;
    }
    const std::size_t n = state_->Find(text);
    if (n == 0) throw Error("alias " + std::string(text) + " is not in use");
    state_->current = n;
}

void Engine::DBCLOSEAREA() {
    // Closing an empty area does nothing.
    if (state_->At(state_->current) != nullptr) state_->areas[state_->current - 1].reset();
}

// All areas are destroyed; the current number is left as it was.
void Engine::DBCLOSEALL() { state_->areas.clear(); }

void Engine::CloseAllAndSelectAreaOne() {
    DBCLOSEALL();
    DBSELECTAREA("1");
}

std::string Engine::ALIAS() const {
    const detail::Area* area = state_->At(state_->current);
    return area != nullptr ? area->Alias() : std::string();
}

std::vector<std::string> Engine::OpenAliases() const {
    std::vector<std::string> aliases;
    for (const auto& area : state_->areas) {
        if (area) aliases.push_back(area->Alias());
    }
    return aliases;
}

bool Engine::HoldsFile(const std::string& path) const {
    // Files are compared by id, not by path, so two spellings of one file match; a path with no id
    // is never held.
    const std::optional<detail::FileId> id = detail::IdOf(path);
    if (!id) return false;
    for (const auto& area : state_->areas) {
        if (area && area->Holds(*id)) return true;
    }
    return false;
}

WorkArea& Engine::Current() {
    detail::Area* area = state_->At(state_->current);
    // Throws rather than returning an empty area.
    if (area == nullptr) throw Error("no table is open in work area " + std::to_string(state_->current));
    return *area;
}

WorkArea& Engine::Area(std::string_view alias) {
    const std::size_t n = state_->Find(detail::TrimBlanks(alias));
    if (n == 0) throw Error("alias " + std::string(alias) + " is not in use");
    return *state_->At(n);
}

Value WorkArea::Field(std::string_view name) const {
    // FieldPos gives 0 when no field has that name.
    const int pos = FieldPos(name);
    if (pos == 0) throw Error(Alias() + ": no field named " + std::string(name));
    return FieldGet(pos);
}

Engine& engine() {
    // Built on the first call and shared by every caller after that.
    static Engine instance;
    return instance;
}

namespace {
// Files met, each once; a folder check meets a few dozen.
std::vector<files::FileId> filesMet;
}  // namespace

void detail::NoteFileMet(const FileId& id) {
    // A linear scan keeps each id once, which is enough for a few dozen files.
    if (std::find(filesMet.begin(), filesMet.end(), id) == filesMet.end()) filesMet.push_back(id);
}

// Returns a copy, so later notes do not change it.
std::vector<files::FileId> FilesMet() { return filesMet; }

void ForgetFilesMet() { filesMet.clear(); }

}  // namespace tables
