// Encoding and decoding of a row's blob, little-endian and length-checked.
// Decoding never trusts a length it has not checked against the blob's remaining bytes.
#include "platform/propdb/RowCodec.h"

#include <cstring>

namespace plat::db {

namespace {

template <typename T> void put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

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

void putValue(std::string& out, const PropValue& value) {
    put(out, value.id);
    switch (PropTypeOf(value.id)) {
    case PropType::Int32:
    case PropType::AutoNumber:
        put(out, value.intValue);
        break;
    case PropType::FileTime:
        put(out, value.fileTime);
        break;
    case PropType::Text:
        put(out, static_cast<std::uint32_t>(value.text.size()));
        for (wchar_t unit : value.text) {
            put(out, static_cast<std::uint32_t>(unit));
        }
        break;
    }
}

} // namespace

std::string EncodeRow(const RowValues& values) {
    std::string out;
    put(out, static_cast<std::uint32_t>(values.size()));
    for (const auto& [id, value] : values) {
        putValue(out, value);
    }
    return out;
}

void EncodeRowTo(const std::vector<const PropValue*>& values, std::string& out) {
    out.clear();
    put(out, static_cast<std::uint32_t>(values.size()));
    for (const PropValue* value : values) {
        putValue(out, *value);
    }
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
        values[value.id] = std::move(value);
    }
    return values;
}

} // namespace plat::db
