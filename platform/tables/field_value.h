#pragma once
// Field values from the bytes of a record, one small parser per field type.

#include <cstdint>

#include "platform/tables/dbf_table.h"
#include "platform/tables/fpt_memo.h"
#include "platform/tables/tables.h"

namespace tables::detail {

// The value of field f in record (a full record, deletion flag first). memo
// is the table's memo file, needed for memo fields only.
Value DecodeField(const FieldDesc& f, const std::uint8_t* record, const FptMemo* memo);

}  // namespace tables::detail
