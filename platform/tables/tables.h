#pragma once
// Read-only engine for dBase tables with FoxPro-style compact CDX compound
// indexes (the DBFCDX driver). Tables sit in numbered work areas reached by
// alias; operations without an alias act on the current area. Operation
// names follow the xBase engine the payroll tool was written for.
//
// What the engine keeps in memory, its bound, and how long what it hands
// out stays valid (inside the engine; callers see only FieldBytes' rule):
//  - record windows (DbfTable): 8 runs of consecutive records, each one
//    record or up to 32 KiB (read ahead in record order, or a scope's
//    records read together); a record's bytes are valid until the table's
//    next record read. FieldBytes is valid until the area moves.
//  - deletion marks (DbfTable): one bit per record, read in 256 KiB chunks,
//    only while one DBEVAL holds them, and only once the walk has visited
//    enough records to pay for them (at once for a tag whose keys were
//    counted): what they cost follows the walk, not the header's count.
//  - kept index pages (CdxFile): up to 2048 interior and 2048 leaf pages
//    (1 MiB each) per attached index, for as long as it is attached.
//  - the 8-page run buffer and the 16-slot page cache (CdxFile): pages read
//    with the ones after them while leaves can still be kept, then single
//    pages; Page() bytes are valid until the next Page() on that file.
//  - a key-count pass (TagCursor::CountKeys): a 64-page run of its own, for
//    that pass only, kept apart from the pages kept for seeks.
//  - a cursor's leaf (Leaf): one decoded copy of the leaf it stands on; its
//    key is valid until the cursor moves.
//  - a cursor's record set (SeenRecords): the record numbers of one walk, a
//    bitmap of at most 1 MiB with a list of the words a walk set bits in, or
//    at most twelve bytes per record walked.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/files/files.h"

namespace tables {

// Every failure the engine reports: a missing, damaged, locked or read-only
// file, an alias in use or not in use, a missing field.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An index that does not match its table's records (a broken leaf chain, a
// record reached twice in one walk, a key that is not its record's fields, or
// fewer or more keys than records). table is the alias of the table whose
// index it is. Raised by the completeness check and, during a walk, by the
// move or read that meets the fault.
class IndexMismatch : public Error {
public:
    IndexMismatch(std::string table, const std::string& what)
        : Error(table + ": " + what), table_(std::move(table)) {}
    const std::string& Table() const { return table_; }

private:
    std::string table_;
};

// One row of DBSTRUCT.
struct FieldInfo {
    std::string name;  // upper case
    char type = 'C';   // type letter as stored: C, D, N, F, L, M, I ...
    int length = 0;
    int decimals = 0;
    int flags = 0;     // Visual FoxPro field flags byte, 0 elsewhere
};

// A field value of the current record.
struct Value {
    enum class Kind { Character, Date, Integer, Float, Logical };
    Kind kind = Kind::Character;
    std::string text;       // Character (and memo text): full width as stored
    platform::Date date;    // Date; the empty date when blank
    std::int64_t integer = 0;  // numbers without decimals (and type I)
    double floating = 0;    // numbers with decimals
    bool logical = false;
};

// One tag of the attached index files, as stored.
struct TagInfo {
    std::string name;     // upper case, trailing blanks removed
    std::string key;      // key expression as stored
    std::string forExpr;  // FOR expression as stored, "" when the tag has none
    bool descending = false;
    bool unique = false;
};

class WorkArea;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Only "DBFCDX" is known; any other name raises.
    void RDDSETDEFAULT(std::string_view driver);
    // SET DELETED ON/OFF: deleted records hidden from every move and count.
    // Off until set, as in the xBase engine.
    void SetDeleted(bool hidden);
    bool DeletedHidden() const;

    // Opens path + ".dbf" in the lowest free area, which becomes current; the
    // alias is the base name in upper case. Exclusive, read-write. path +
    // ".cdx", when present, is attached with no controlling order. Raises
    // Error and leaves no area open on any failure (the chosen area stays
    // current, empty). On POSIX the .dbf, .cdx and .fpt are found without
    // regard to letter case. With readOnly the files are opened for reading
    // only, shared with other read-only users. Without newArea the table
    // replaces the current area's.
    void DBUSEAREA(bool newArea, const std::string& path, bool readOnly = false);

    // DBSELECTAREA of an alias (any case), or of an area number as text ("1").
    void DBSELECTAREA(std::string_view aliasOrNumber);
    // Closes the current area's table and index; nothing when it is empty.
    void DBCLOSEAREA();
    // Closes every area; the current area number stays what it was.
    void DBCLOSEALL();
    // DBCLOSEALL, then DBSELECTAREA("1"): the next open without a new area
    // goes to area 1.
    void CloseAllAndSelectAreaOne();

    // Alias of the current area, "" when it is empty.
    std::string ALIAS() const;
    // Aliases of the open areas, in area order.
    std::vector<std::string> OpenAliases() const;
    // True when path names a file (table, index or memo) held open by an area.
    bool HoldsFile(const std::string& path) const;

    // The current area; raises when it is empty.
    WorkArea& Current();
    // The area open under alias (any case); raises when none is.
    WorkArea& Area(std::string_view alias);

private:
    struct State;
    std::unique_ptr<State> state_;
};

class WorkArea {
public:
    virtual ~WorkArea() = default;
    virtual const std::string& Alias() const = 0;

    // Record order; closes the attached index files except the table's own
    // .cdx attached at open, which stays with no controlling order.
    virtual void ORDLISTCLEAR() = 0;
    // Attaches path + ".cdx"; its first stored tag becomes the controlling
    // order and the area goes to the top. Raises on a missing or damaged index.
    virtual void ORDLISTADD(const std::string& path) = 0;
    // Controlling order by tag name (any case); an unknown name gives record order.
    virtual void ORDSETFOCUS(std::string_view tag) = 0;
    // Name of the controlling tag, "" in record order.
    virtual std::string ORDSETFOCUS() const = 0;
    virtual bool HasTag(std::string_view tag) const = 0;
    // Tags of the attached index files: files in the order they were attached,
    // each file's tags in stored order (lowest tag header offset first).
    virtual std::vector<TagInfo> Tags() const = 0;
    // which 0: top scope, 1: bottom scope of the controlling order. Position stays.
    // A key is in scope when its first bytes, over the scope text's length
    // (cut to the key length), are not before the top text nor after the
    // bottom text in the order's direction; an empty text admits every key.
    // which other than 0 or 1 raises.
    virtual void ORDSCOPE(int which, std::string_view key) = 0;

    virtual std::vector<FieldInfo> DBSTRUCT() const = 0;

    virtual void DBGOTOP() = 0;
    virtual void DBSKIP() = 0;
    // The end test (EOF is a C macro, hence the spelling).
    virtual bool Eof() const = 0;
    // Physical record number of the current record; past the last: count + 1.
    virtual std::uint32_t RECNO() const = 0;
    // Records in the table file, deleted ones included.
    virtual std::uint32_t LASTREC() const = 0;
    // Whether the current record carries the deletion mark; false past the last.
    virtual bool DELETED() const = 0;
    // From the top, block once per visible record; ends past the last.
    // In a tag's order, DBGOTOP, DBSKIP, DBEVAL and the first read of a
    // record reached through a key (FieldGet, FieldBytes, DELETED) raise
    // IndexMismatch when the walk finds the index not matching the table.
    virtual void DBEVAL(const std::function<void()>& block) = 0;

    // One pass over the leaf chain of tag (any case), checked as a walk is;
    // for a tag without a FOR clause that is not UNIQUE, also that it holds
    // as many keys as LASTREC (deleted records have keys too). Raises
    // IndexMismatch when it does not, Error when no tag has that name or the
    // index is damaged. Position and order stay.
    virtual void CheckKeyCount(std::string_view tag) = 0;

    // Position (from 1) of a field by name in any case; 0 when none.
    virtual int FieldPos(std::string_view name) const = 0;
    // Value of field pos of the current record; blank past the last record.
    virtual Value FieldGet(int pos) const = 0;
    // The bytes of field pos as stored in the current record (for a memo
    // field: its block pointer); valid until the area moves.
    virtual std::string_view FieldBytes(int pos) const = 0;
    // Value of the field by name in any case; raises when none has that name.
    Value Field(std::string_view name) const;
};

// The process-wide engine, as the xBase runtime has one.
Engine& engine();

// Identities of every table, index and memo file that an engine of this
// process has found and opened, or found and failed to open, since the last
// ForgetFilesMet: the files of a folder that nothing may overwrite after the
// folder was checked, whether they are still open or not.
std::vector<files::FileId> FilesMet();
void ForgetFilesMet();

}  // namespace tables
