// Encoding and decoding of a row's blob, little-endian and length-checked.
// Decoding never trusts a length it has not checked against the blob's remaining bytes.
#include "platform/propdb/RowCodec.h"

#include <cstring>

namespace plat::db {

namespace {

// Writes at `at`, which has room: the size of a row is known before it is written, so a row takes one
// allocation at most (none when the blob's memory is reused).
template <typename T> char* put(char* at, T value) {
    std::memcpy(at, &value, sizeof(T));
    return at + sizeof(T);
}

// Holds a reference, so the blob must outlive the reader. The position advances only after a
// length check and thus stays within the blob, which keeps the size subtractions from wrapping.
class Reader {
public:
    explicit Reader(const std::string& blob) : m_blob(blob) {}

    template <typename T> bool get(T& value) {
        if (m_blob.size() - m_position < sizeof(T)) {
            return false;
        }
        std::memcpy(&value, m_blob.data() + m_position, sizeof(T));
        m_position += sizeof(T);
        return true;
    }

    bool getText(std::wstring& text) {
        std::uint32_t length = 0;
        // Dividing the remaining bytes avoids the overflow that multiplying length could cause:
        // with 10 bytes left, 10 / 4 allows 2 units, so a length of 3 fails before resize
        // allocates.
        if (!get(length) || (m_blob.size() - m_position) / sizeof(std::uint32_t) < length) {
            return false;
        }
        text.resize(length);
        for (std::uint32_t i = 0; i < length; ++i) {
            std::uint32_t unit = 0;
            get(unit);
            text[i] = static_cast<wchar_t>(unit);
        }
        return true;
    }

    bool atEnd() const { return m_position == m_blob.size(); }

private:
    const std::string& m_blob;
    std::size_t m_position = 0;
};

// Of a PropValue or a RowCell, which hold the same.
template <class Value> std::size_t encodedSize(const Value& value) {
    switch (PropTypeOf(value.id)) {
    case PropType::Int32:
    case PropType::AutoNumber:
        return sizeof(value.id) + sizeof(value.intValue);
    case PropType::FileTime:
        return sizeof(value.id) + sizeof(value.fileTime);
    case PropType::Text:
        return sizeof(value.id) + sizeof(std::uint32_t) + value.text.size() * sizeof(std::uint32_t);
    }
    return sizeof(value.id);
}

template <class Value> char* putValue(char* at, const Value& value) {
    at = put(at, value.id);
    switch (PropTypeOf(value.id)) {
    case PropType::Int32:
    case PropType::AutoNumber:
        return put(at, value.intValue);
    case PropType::FileTime:
        return put(at, value.fileTime);
    case PropType::Text:
        at = put(at, static_cast<std::uint32_t>(value.text.size()));
        if constexpr (sizeof(wchar_t) == sizeof(std::uint32_t)) {
            // A code unit is stored as its 32-bit value: the text's own bytes already are that.
            const std::size_t bytes = value.text.size() * sizeof(wchar_t);
            if (bytes != 0) {
                std::memcpy(at, value.text.data(), bytes);
            }
            return at + bytes;
        } else {
            for (wchar_t unit : value.text) {
                at = put(at, static_cast<std::uint32_t>(unit));
            }
            return at;
        }
    }
    return at;
}

const PropValue& valueOf(const RowValues::value_type& entry) {
    return entry.second;
}

const RowCell& valueOf(const RowCell* cell) {
    return *cell;
}

// Encodes the values, in the order given, into `out`.
template <class Values> void encodeTo(const Values& values, std::string& out) {
    std::size_t size = sizeof(std::uint32_t);
    for (const auto& entry : values) {
        size += encodedSize(valueOf(entry));
    }
    out.resize(size);
    char* at = put(out.data(), static_cast<std::uint32_t>(values.size()));
    for (const auto& entry : values) {
        at = putValue(at, valueOf(entry));
    }
}

} // namespace

std::string EncodeRow(const RowValues& values) {
    std::string out;
    encodeTo(values, out);
    return out;
}

void EncodeRowTo(const std::vector<const RowCell*>& cells, std::string& out) {
    encodeTo(cells, out);
}

std::optional<std::vector<PropValue>> DecodeRowList(const std::string& blob) {
    Reader reader(blob);
    std::uint32_t count = 0;
    // Every property takes at least eight bytes, so a count beyond that is damage, not a reason to allocate.
    if (!reader.get(count) || count > blob.size() / 8) {
        return std::nullopt;
    }
    std::vector<PropValue> values(count);
    for (PropValue& value : values) {
        if (!reader.get(value.id)) {
            return std::nullopt;
        }
        // Stays false for an id whose type matches no case, so the whole blob is rejected.
        bool ok = false;
        switch (PropTypeOf(value.id)) {
        case PropType::Int32:
        case PropType::AutoNumber:
            ok = reader.get(value.intValue);
            break;
        case PropType::FileTime:
            ok = reader.get(value.fileTime);
            break;
        case PropType::Text:
            ok = reader.getText(value.text);
            break;
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    // Bytes left after the last property also mean the blob is not a row.
    if (!reader.atEnd()) {
        return std::nullopt;
    }
    return values;
}

PeekResult PeekInt(std::string_view blob, PropId id, std::int32_t& value) {
    // The properties lie in id order: the walk skips what comes before the one sought and stops past it.
    std::size_t position = 0;
    auto take = [&](auto& field) {
        if (blob.size() - position < sizeof(field)) {
            return false;
        }
        std::memcpy(&field, blob.data() + position, sizeof(field));
        position += sizeof(field);
        return true;
    };
    std::uint32_t count = 0;
    if (!take(count)) {
        return PeekResult::Damaged;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        PropId stored = 0;
        if (!take(stored)) {
            return PeekResult::Damaged;
        }
        if (stored > id) {
            return PeekResult::Missing;
        }
        std::size_t size = 0;
        switch (PropTypeOf(stored)) {
        case PropType::Int32:
        case PropType::AutoNumber:
            if (stored == id) {
                return take(value) ? PeekResult::Found : PeekResult::Damaged;
            }
            size = sizeof(std::int32_t);
            break;
        case PropType::FileTime:
            size = sizeof(std::uint64_t);
            break;
        case PropType::Text: {
            std::uint32_t length = 0;
            if (!take(length)) {
                return PeekResult::Damaged;
            }
            size = std::size_t{length} * sizeof(std::uint32_t);
            break;
        }
        default:
            return PeekResult::Damaged;
        }
        if (blob.size() - position < size) {
            return PeekResult::Damaged;
        }
        position += size;
    }
    return PeekResult::Missing;
}

std::optional<RowValues> DecodeRow(const std::string& blob) {
    std::optional<std::vector<PropValue>> list = DecodeRowList(blob);
    if (!list) {
        return std::nullopt;
    }
    RowValues values;
    for (PropValue& value : *list) {
        // If an id occurs twice, the later value wins.
        values[value.id] = std::move(value);
    }
    return values;
}

} // namespace plat::db
