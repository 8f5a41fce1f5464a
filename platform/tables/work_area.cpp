#include "platform/tables/work_area.h"

#include <algorithm>
#include <utility>

#include "platform/files/files.h"
#include "platform/tables/field_value.h"
#include "platform/tables/text.h"

namespace tables::detail {
namespace {

constexpr char kNullMarker = '\x80';

// The table's deletion marks, held for the life of the object.
class DeletionMarksHeld {
public:
    explicit DeletionMarksHeld(DbfTable& table) : table_(&table) { table_->ReadDeletionMarks(); }
    ~DeletionMarksHeld() { table_->ForgetDeletionMarks(); }
    DeletionMarksHeld(const DeletionMarksHeld&) = delete;
    DeletionMarksHeld& operator=(const DeletionMarksHeld&) = delete;

private:
    DbfTable* table_;
};

}  // namespace

Area::Area(std::string alias, const std::string& base, bool readOnly, const bool& deletedHidden)
    : alias_(std::move(alias)), readOnly_(readOnly), deletedHidden_(deletedHidden), table_(base, readOnly) {
    const std::string index = files::ResolveNoCase(base + ".cdx");
    if (files::FileExists(index)) {
        indexes_.push_back(std::make_unique<CdxFile>(index, table_, readOnly_));
        structural_ = true;
        AddOrders(*indexes_.back());
    }
    DBGOTOP();
}

bool Area::Holds(const FileId& id) const {
    if (table_.File().Id() == id) return true;
    if (table_.Memo() != nullptr && table_.Memo()->File().Id() == id) return true;
    for (const auto& index : indexes_) {
        if (index->File().Id() == id) return true;
    }
    return false;
}

// ---- index list and controlling order

void Area::AddOrders(CdxFile& file) {
    for (const TagHeader& tag : file.Tags()) {
        Order& o = orders_.emplace_back(Order{&file, &tag, std::nullopt, std::nullopt});
        if (tag.machineCollation && !tag.NullMarker()) {
            o.keyFields = KeyFields::Of(tag.keyExpr, tag.tree.keyLength, table_.Fields());
        }
    }
}

int Area::FindOrder(std::string_view name) const {
    const std::string_view wanted = TrimBlanks(name);
    for (std::size_t i = 0; i < orders_.size(); ++i) {
        if (EqualsNoCase(orders_[i].tag->name, wanted)) return static_cast<int>(i);
    }
    return -1;
}

// The record stays current; the cursor finds it in the new order when the
// area next moves from it.
void Area::SetOrder(int order) {
    if (order == order_) return;
    cursor_.reset();
    order_ = order;
    synced_ = false;
    if (order_ >= 0) cursor_.emplace(*Controlling().file, Controlling().tag->tree, alias_);
}

// The index attached with the table stays, as the table's own index does
// in the engine the tool was written for; the others are closed.
void Area::ORDLISTCLEAR() {
    SetOrder(-1);
    indexes_.resize(structural_ ? 1 : 0);
    orders_.clear();
    if (structural_) AddOrders(*indexes_.front());
}

void Area::ORDLISTADD(const std::string& path) {
    const std::string resolved = files::ResolveNoCase(path + ".cdx");
    const std::optional<FileId> id = IdOf(resolved);
    if (!id) throw Error("cannot open " + resolved + ": index file not found");
    CdxFile* file = nullptr;
    for (const auto& index : indexes_) {
        if (index->File().Id() == *id) file = index.get();
    }
    if (file == nullptr) {
        indexes_.push_back(std::make_unique<CdxFile>(resolved, table_, readOnly_));
        file = indexes_.back().get();
        AddOrders(*file);
    }
    int first = -1;
    for (std::size_t i = 0; i < orders_.size() && first < 0; ++i) {
        if (orders_[i].file == file) first = static_cast<int>(i);
    }
    SetOrder(first);
    DBGOTOP();
}

void Area::ORDSETFOCUS(std::string_view tag) { SetOrder(FindOrder(tag)); }

std::string Area::ORDSETFOCUS() const { return order_ < 0 ? std::string() : Controlling().tag->name; }

bool Area::HasTag(std::string_view tag) const { return FindOrder(tag) >= 0; }

std::vector<TagInfo> Area::Tags() const {
    std::vector<TagInfo> tags;
    for (const Order& o : orders_) {
        const TagHeader& t = *o.tag;
        tags.push_back(TagInfo{t.name, t.keyExpr, t.forExpr, t.descending, t.Unique()});
    }
    return tags;
}

void Area::ORDSCOPE(int which, std::string_view key) {
    if (which != 0 && which != 1) throw Error("ORDSCOPE: scope 0 (top) or 1 (bottom) expected");
    if (order_ < 0) return;
    Order& o = orders_[static_cast<std::size_t>(order_)];
    std::optional<std::string>& scope = which == 0 ? o.top : o.bottom;
    if (!scope) scope.emplace();  // later scopes reuse the text's storage
    scope->clear();
    if (o.tag->NullMarker()) scope->push_back(kNullMarker);
    scope->append(key);
    scope->resize(std::min(scope->size(), static_cast<std::size_t>(o.tag->tree.keyLength)));
}

// ---- moves
//
// Keys are stored ascending. A descending tag is walked backwards, and its
// top scope bounds the keys from above, its bottom scope from below.

const std::optional<std::string>& Area::LowBound() const {
    return Controlling().tag->descending ? Controlling().bottom : Controlling().top;
}

const std::optional<std::string>& Area::HighBound() const {
    return Controlling().tag->descending ? Controlling().top : Controlling().bottom;
}

bool Area::StartOfScope() {
    TagCursor& c = *cursor_;
    if (!Controlling().tag->descending) return LowBound() ? c.SeekAtLeast(*LowBound()) : c.First();
    if (!HighBound()) return c.Last();
    return c.SeekAbove(*HighBound()) ? c.Prev() : c.Last();
}

// The records of a scope usually lie together in the table (one employee's
// amounts): when a key's record is not held, the records of it and the
// following keys of the scope in the cursor's leaf are read with one system
// call instead of one or more each.
void Area::ReadScopeAhead() {
    if (Controlling().tag->descending || !HighBound()) return;
    const auto [first, last] = cursor_->RecordsUpTo(*HighBound());
    table_.ReadAhead(first, last);
}

bool Area::StartOfOrder() { return Controlling().tag->descending ? cursor_->Last() : cursor_->First(); }

bool Area::Step() { return Controlling().tag->descending ? cursor_->Prev() : cursor_->Next(); }

bool Area::PastEnd() const {
    if (Controlling().tag->descending) return LowBound() && cursor_->Compare(*LowBound()) < 0;
    return HighBound() && cursor_->Compare(*HighBound()) > 0;
}

bool Area::BeforeStart() const {
    if (Controlling().tag->descending) return HighBound() && cursor_->Compare(*HighBound()) > 0;
    return LowBound() && cursor_->Compare(*LowBound()) < 0;
}

bool Area::Visible(const std::uint8_t* record) const { return !(deletedHidden_ && record[0] == kDeletedMark); }

void Area::SetRecord(std::uint32_t recno, const std::uint8_t* record) {
    recno_ = recno;
    record_ = record;
    eof_ = false;
}

void Area::SetEof() {
    recno_ = table_.RecordCount() + 1;
    record_ = table_.BlankRecord();
    eof_ = true;
    synced_ = false;
}

void Area::SettleInRecordOrder(std::uint32_t from) {
    for (std::uint32_t r = from; r <= table_.RecordCount(); ++r) {
        const std::uint8_t* record = table_.Record(r);
        if (Visible(record)) return SetRecord(r, record);
    }
    SetEof();
}

// From the key the cursor stands on (if any), forward to the first key in
// the scope whose record is visible. Keys before the scope's start are only
// met when a scope was set after the area had moved.
void Area::SettleInOrder(bool onKey) {
    for (; onKey; onKey = Step()) {
        if (PastEnd()) break;
        if (BeforeStart()) continue;
        if (Settle(cursor_->Value())) {
            synced_ = true;
            return;
        }
    }
    SetEof();
}

// Makes record recno, the cursor's, current when it is visible. With the
// deletion marks held its bytes are read (and its key checked) only when a
// field is.
bool Area::Settle(std::uint32_t recno) {
    if (table_.HoldsDeletionMarks()) {
        if (deletedHidden_ && table_.MarkedDeleted(recno)) return false;
        SetRecord(recno, nullptr);
        return true;
    }
    if (!table_.Holds(recno)) ReadScopeAhead();
    const std::uint8_t* record = table_.Record(recno);
    CheckKey(record);
    if (!Visible(record)) return false;
    SetRecord(recno, record);
    return true;
}

// The key the cursor stands on against the record it gives, when the
// controlling order's keys are plain fields.
void Area::CheckKey(const std::uint8_t* record) const {
    const Order& o = Controlling();
    if (!o.keyFields || o.keyFields->Match(cursor_->Key(), record)) return;
    KeyNotItsFields();
}

void Area::KeyNotItsFields() const {
    throw IndexMismatch(alias_, Controlling().tag->tree.name + ": the key of record " +
                                    std::to_string(cursor_->Value()) + " is not its fields");
}

// A record not read yet was reached through a key (see Settle), which the
// cursor still stands on unless the order changed since.
const std::uint8_t* Area::CurrentRecord() const {
    if (record_ == nullptr) {
        record_ = table_.Record(recno_);
        if (synced_) CheckKey(record_);
    }
    return record_;
}

// Finds the current record in the controlling order by walking it: needed
// only when the area moves on after its order was changed.
bool Area::Locate() {
    for (bool on = StartOfOrder(); on; on = Step()) {
        if (cursor_->Value() == recno_) return synced_ = true;
    }
    return false;
}

void Area::DBGOTOP() {
    if (order_ < 0) return SettleInRecordOrder(1);
    SettleInOrder(StartOfScope());
}

void Area::DBSKIP() {
    if (eof_) return;
    if (order_ < 0) return SettleInRecordOrder(recno_ + 1);
    if (!synced_ && !Locate()) return SetEof();
    SettleInOrder(Step());
}

bool Area::DELETED() const { return !eof_ && CurrentRecord()[0] == kDeletedMark; }

// An order whose keys CheckKeyCount has counted holds a key for every
// record; a scope of no text admits every key.
bool Area::WalksEveryRecord() const {
    if (order_ < 0) return false;
    const Order& o = Controlling();
    const auto admitsAll = [](const std::optional<std::string>& scope) { return !scope || scope->empty(); };
    return admitsAll(o.top) && admitsAll(o.bottom) && o.keysCounted;
}

// A walk in key order with deleted records hidden reads each record on its
// own to see its deletion mark, one system call per record, since key order
// visits records anywhere in the file. The marks of every record can instead
// be read in a few large sequential reads, and a record is then read only
// when the block reads a field. A walk known to visit every record does so
// from the start. Any other walk, whose length is not known (the header's
// record count promises nothing of it), does so once it has visited as many
// records as the marks take reads, and a share of the records that keeps the
// marks (a bit each) within a few bytes per record visited: it never makes
// more than twice the reads of the better of the two ways, and what the
// marks cost follows the walk.
std::uint32_t Area::MarksAfter() const {
    constexpr std::uint32_t kRecordsPerVisit = 64;
    if (WalksEveryRecord()) return 0;
    return std::max(table_.DeletionMarkReads(), table_.RecordCount() / kRecordsPerVisit);
}

void Area::DBEVAL(const std::function<void()>& block) {
    const bool marksHelp = deletedHidden_ && order_ >= 0;
    const std::uint32_t marksAfter = MarksAfter();
    std::optional<DeletionMarksHeld> marks;
    if (marksHelp && marksAfter == 0) marks.emplace(table_);
    std::uint32_t visited = 0;
    for (DBGOTOP(); !eof_; DBSKIP()) {
        block();
        if (marksHelp && !marks && ++visited >= marksAfter) marks.emplace(table_);
    }
}

void Area::CheckKeyCount(std::string_view tag) {
    const int found = FindOrder(tag);
    if (found < 0) throw Error(alias_ + ": no tag named " + std::string(tag));
    Order& o = orders_[static_cast<std::size_t>(found)];
    const std::uint32_t keys = TagCursor(*o.file, o.tag->tree, alias_).CountKeys();
    if (!o.tag->forExpr.empty() || o.tag->Unique()) return;
    if (keys != LASTREC()) {
        throw IndexMismatch(alias_, o.tag->tree.name + ": " + std::to_string(keys) + " keys for " +
                                        std::to_string(LASTREC()) + " records");
    }
    o.keysCounted = true;
}

// ---- fields

std::vector<FieldInfo> Area::DBSTRUCT() const {
    std::vector<FieldInfo> fields;
    for (const FieldDesc& f : table_.Fields()) fields.push_back(f.info);
    return fields;
}

int Area::FieldPos(std::string_view name) const {
    const std::string_view wanted = TrimBlanks(name);
    const std::vector<FieldDesc>& fields = table_.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (EqualsNoCase(fields[i].info.name, wanted)) return static_cast<int>(i + 1);
    }
    return 0;
}

const FieldDesc& Area::Field(int pos) const {
    const std::vector<FieldDesc>& fields = table_.Fields();
    if (pos < 1 || static_cast<std::size_t>(pos) > fields.size()) {
        throw Error(alias_ + ": no field number " + std::to_string(pos));
    }
    return fields[static_cast<std::size_t>(pos - 1)];
}

Value Area::FieldGet(int pos) const { return DecodeField(Field(pos), CurrentRecord(), table_.Memo()); }

std::string_view Area::FieldBytes(int pos) const {
    const FieldDesc& f = Field(pos);
    return {reinterpret_cast<const char*>(CurrentRecord() + f.offset), static_cast<std::size_t>(f.info.length)};
}

}  // namespace tables::detail
