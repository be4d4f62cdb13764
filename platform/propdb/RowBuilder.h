// RowBuilder: the values of one row, written a property at a time into memory kept from one row to the next.
// A bulk insert fills one builder per row, so a text takes the place (and the memory) of the previous row's.
#pragma once

#include "platform/propdb/DbTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::db {

class RowBuilder {
public:
    // Starts a new row; the memory of the values so far stays for it.
    void clear() { m_count = 0; }

    void integer(PropId id, std::int32_t value) {
        PropValue& slot = next(id);
        slot.intValue = value;
    }
    void text(PropId id, std::wstring_view value) {
        PropValue& slot = next(id);
        slot.text.assign(value);
    }
    void fileTime(PropId id, std::uint64_t value) {
        PropValue& slot = next(id);
        slot.fileTime = value;
    }
    // The row becomes these values, taken as they are.
    void assign(std::vector<PropValue>&& values) {
        m_values = std::move(values);
        m_count = m_values.size();
    }

    std::span<const PropValue> values() const { return {m_values.data(), m_count}; }
    // The row's values for a single write; the builder is empty afterwards.
    std::vector<PropValue> take() {
        m_values.resize(m_count);
        std::vector<PropValue> row = std::move(m_values);
        m_values.clear();
        m_count = 0;
        return row;
    }

private:
    // The next slot, holding only its id: what an earlier row left in it is cleared, its text's memory kept.
    PropValue& next(PropId id) {
        if (m_count == m_values.size()) {
            m_values.emplace_back();
        }
        PropValue& slot = m_values[m_count++];
        slot.id = id;
        slot.found = true;
        slot.intValue = 0;
        slot.text.clear();
        slot.fileTime = 0;
        return slot;
    }

    std::vector<PropValue> m_values; // [0, m_count) is the row
    std::size_t m_count = 0;
};

} // namespace plat::db
