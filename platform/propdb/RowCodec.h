// The stored form of a row's properties: one blob per row, so a row is written and read in one step.
// Layout: count, then per property its id and its value (integer, file time, or text as code units).
#pragma once

#include "platform/propdb/DbTypes.h"
#include "platform/propdb/RowBuilder.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::db {

using RowValues = std::map<PropId, PropValue>;

std::string EncodeRow(const RowValues& values);
// The same from the cells in id order, into `out` (whose memory is reused).
void EncodeRowTo(const std::vector<const RowCell*>& cells, std::string& out);
// nullopt for a blob that is not a row (a damaged file).
std::optional<RowValues> DecodeRow(const std::string& blob);
// The same as a list in property id order, for reads, which need no lookup structure.
std::optional<std::vector<PropValue>> DecodeRowList(const std::string& blob);

// What a look at one integer property of a blob found, without decoding the rest of the row.
enum class PeekResult { Found, Missing, Damaged };
PeekResult PeekInt(std::string_view blob, PropId id, std::int32_t& value);

} // namespace plat::db
