#pragma once
// One open table with its attached index files, its controlling order, the
// scopes of its tags and its position.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tables/cdx_file.h"
#include "platform/tables/dbf_table.h"
#include "platform/tables/key_fill.h"
#include "platform/tables/native_file.h"
#include "platform/tables/tag_cursor.h"
#include "platform/tables/tables.h"

namespace tables::detail {

class Area final : public WorkArea {
public:
    // Opens base + ".dbf" (and its memo file), attaches base + ".cdx" when
    // present, with no controlling order, and goes to the top. deletedHidden
    // is the engine's setting, read at every move.
    Area(std::string alias, const std::string& base, bool readOnly, const bool& deletedHidden);

    const std::string& Alias() const override { return alias_; }

    void ORDLISTCLEAR() override;
    void ORDLISTADD(const std::string& path) override;
    void ORDSETFOCUS(std::string_view tag) override;
    std::string ORDSETFOCUS() const override;
    bool HasTag(std::string_view tag) const override;
    std::vector<TagInfo> Tags() const override;
    void ORDSCOPE(int which, std::string_view key) override;

    std::vector<FieldInfo> DBSTRUCT() const override;

    void DBGOTOP() override;
    void DBSKIP() override;
    bool Eof() const override { return eof_; }
    std::uint32_t RECNO() const override { return recno_; }
    std::uint32_t LASTREC() const override { return table_.RecordCount(); }
    bool DELETED() const override;
    void DBEVAL(const std::function<void()>& block) override;

    int FieldPos(std::string_view name) const override;
    Value FieldGet(int pos) const override;
    std::string_view FieldBytes(int pos) const override;

    void CheckKeyCount(std::string_view tag) override;

    // Whether the table, its memo file or an attached index is the file id.
    bool Holds(const FileId& id) const;

private:
    // A tag of an attached index, with the scopes set on it (encoded as its
    // keys are: NULL marker included, cut to the key length).
    struct Order {
        CdxFile* file;
        const TagHeader* tag;
        std::optional<std::string> top;
        std::optional<std::string> bottom;
        // The fields each key must equal; none when keys are not checked.
        std::optional<KeyFields> keyFields = std::nullopt;
        bool keysCounted = false;  // a key for every record, by CheckKeyCount
    };

    void AddOrders(CdxFile& file);
    int FindOrder(std::string_view name) const;
    void SetOrder(int order);
    const Order& Controlling() const { return orders_[static_cast<std::size_t>(order_)]; }
    const std::optional<std::string>& LowBound() const;
    const std::optional<std::string>& HighBound() const;

    bool StartOfScope();
    void ReadScopeAhead();
    bool StartOfOrder();
    bool Step();
    bool PastEnd() const;
    bool BeforeStart() const;
    bool Locate();
    void SettleInOrder(bool onKey);
    void SettleInRecordOrder(std::uint32_t from);
    bool Visible(const std::uint8_t* record) const;
    bool Settle(std::uint32_t recno);
    void CheckKey(const std::uint8_t* record) const;
    [[noreturn]] void KeyNotItsFields() const;
    std::uint32_t MarksAfter() const;
    bool WalksEveryRecord() const;
    const std::uint8_t* CurrentRecord() const;
    void SetRecord(std::uint32_t recno, const std::uint8_t* record);
    void SetEof();
    const FieldDesc& Field(int pos) const;

    std::string alias_;
    bool readOnly_;
    const bool& deletedHidden_;
    // Mutable for its record windows, which are a cache: reading a field of a
    // record not read yet reads it.
    mutable DbfTable table_;
    std::vector<std::unique_ptr<CdxFile>> indexes_;
    bool structural_ = false;  // indexes_[0] was attached with the table
    std::vector<Order> orders_;
    int order_ = -1;  // controlling order; -1: record order
    std::optional<TagCursor> cursor_;
    bool synced_ = false;  // cursor_ stands on the current record

    std::uint32_t recno_ = 0;
    bool eof_ = true;
    mutable const std::uint8_t* record_ = nullptr;  // nullptr: not read yet (see CurrentRecord)
};

}  // namespace tables::detail
