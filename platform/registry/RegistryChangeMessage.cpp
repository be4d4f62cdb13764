// The message a registry change notification writes into its queue, and its reading back.
// Layout, all words 32-bit little-endian: handle, user data, value type, name size in bytes, the value
// name (UTF-16LE, no terminator), data size in bytes, the new data (empty when the value was deleted).
#include "platform/registry/RegistryChangeMessage.h"

#include "platform/core/Text.h"

namespace plat {
namespace {

// Turns a change message into bytes for a queue and back, for the notifier that posts it and the
// listener that reads it. Encode appends its words through PutWord, while Decode walks the same
// fields in the same order with Reader, so a change to one side needs the same change in the
// other. HandleOf depends on the handle staying the first word.
void PutWord(std::vector<uint8_t>& out, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(word >> shift));
}

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    std::optional<uint32_t> Word() {
        // m_at never passes the end, so the subtraction cannot wrap. A failed read leaves m_at
        // where it was.
        if (m_bytes.size() - m_at < 4)
            return std::nullopt;
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word |= static_cast<uint32_t>(m_bytes[m_at + i]) << (8 * i);
        m_at += 4;
        return word;
    }
    std::optional<std::span<const uint8_t>> Bytes(uint32_t count) {
        if (m_bytes.size() - m_at < count)
            return std::nullopt;
        auto part = m_bytes.subspan(m_at, count);
        m_at += count;
        return part;
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
};

} // namespace

std::vector<uint8_t> RegistryChangeMessage::Encode() const {
    const std::vector<uint8_t> name = WideToUtf16Le(valueName);
    std::vector<uint8_t> out;
    // Five words of 4 bytes make the 20: a 2-letter name and a number give 20 + 4 + 4 = 28 bytes.
    out.reserve(20 + name.size() + data.size());
    PutWord(out, handle);
    PutWord(out, userData);
    PutWord(out, static_cast<uint32_t>(type));
    PutWord(out, static_cast<uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    PutWord(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::optional<RegistryChangeMessage> RegistryChangeMessage::Decode(std::span<const uint8_t> bytes) {
    Reader reader(bytes);
    RegistryChangeMessage message;
    auto handle = reader.Word();
    auto userData = reader.Word();
    auto type = reader.Word();
    auto nameSize = reader.Word();
    // Checking the fourth word covers the three before it: once fewer than 4 bytes are left, every
    // later Word fails too.
    if (!nameSize)
        return std::nullopt;
    auto name = reader.Bytes(*nameSize);
    auto dataSize = reader.Word();
    // When the name does not fit, dataSize was read from the name's own bytes, so both are checked
    // before it is used.
    if (!name || !dataSize)
        return std::nullopt;
    auto data = reader.Bytes(*dataSize);
    if (!data || !reader.AtEnd())
        return std::nullopt;
    message.handle = *handle;
    message.userData = *userData;
    message.type = static_cast<RegType>(*type);
    message.valueName = Utf16LeToWide(*name);
    message.data.assign(data->begin(), data->end());
    return message;
}

RegNotifyHandle RegistryChangeMessage::HandleOf(std::span<const uint8_t> bytes) {
    Reader reader(bytes);
    // 0 cannot match a registration, as the notifier skips it when numbering.
    return reader.Word().value_or(0);
}

} // namespace plat
