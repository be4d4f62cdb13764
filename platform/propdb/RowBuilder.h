// RowBuilder: the values of one row, written a property at a time into memory kept from one row to the next.
// A bulk insert refills one builder for every row; a text is viewed where its caller keeps it, not copied.
#pragma once

#include "platform/propdb/DbTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::db {

// One value of a row being built: what a PropValue holds, with the text only viewed.
struct RowCell {
    PropId id = 0;
    std::int32_t intValue = 0;
    std::uint64_t fileTime = 0;
    std::wstring_view text;
};

class RowBuilder {
public:
    // Starts a new row; the memory of the cells so far stays for it.
    void clear() { m_count = 0; }

    void integer(PropId id, std::int32_t value) { next(id).intValue = value; }
    // The text must stay as it is until the row is written, when the next row is asked for.
    void text(PropId id, std::wstring_view value) { next(id).text = value; }
    // A temporary text would be gone before the row is written.
    void text(PropId id, std::wstring&& value) = delete;
    template <std::size_t N> void text(PropId id, const wchar_t (&value)[N]) {
        text(id, std::wstring_view(value));
    }
    void fileTime(PropId id, std::uint64_t value) { next(id).fileTime = value; }
    // The row becomes these values, kept by the builder until the next row.
    void assign(std::vector<PropValue>&& values) {
        m_owned = std::move(values);
        m_count = 0;
        for (const PropValue& value : m_owned) {
            RowCell& cell = next(value.id);
            cell.intValue = value.intValue;
            cell.fileTime = value.fileTime;
            cell.text = value.text;
        }
    }

    std::span<const RowCell> cells() const { return {m_cells.data(), m_count}; }
    // The row's values, texts copied, for a single write.
    std::vector<PropValue> values() const {
        std::vector<PropValue> values;
        values.reserve(m_count);
        for (const RowCell& cell : cells()) {
            values.push_back(PropValue{cell.id, true, cell.intValue, std::wstring(cell.text), cell.fileTime});
        }
        return values;
    }

private:
    // The next cell, holding only its id.
    RowCell& next(PropId id) {
        if (m_count == m_cells.size()) {
            m_cells.emplace_back();
        }
        RowCell& cell = m_cells[m_count++];
        cell = RowCell{id, 0, 0, {}};
        return cell;
    }

    std::vector<RowCell> m_cells; // [0, m_count) is the row
    std::size_t m_count = 0;
    std::vector<PropValue> m_owned; // the values assigned, which the cells view
};

} // namespace plat::db
