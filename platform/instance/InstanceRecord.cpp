// Encoding of the single-instance record: kind, message, wParam, lParam in the host's byte order
// (both ends are processes of the same machine).
#include "platform/instance/InstanceRecord.h"

#include <cstring>

namespace plat {

namespace {

// Turns a record into 24 bytes and back, copying each field to a fixed offset. The factory
// functions fill the fields a kind uses and zero the rest; encode writes them out, and decode
// checks the kind before it rebuilds the record.
constexpr std::size_t kKindOffset = 0;
constexpr std::size_t kMessageOffset = 4;
constexpr std::size_t kWParamOffset = 8;
constexpr std::size_t kLParamOffset = 16;

// The width written follows from T, so a field's type must fit the gap to the next offset; the
// last one ends at 16 + 8 = 24. Nothing here checks the bounds.
template <typename T> void put(InstanceRecord::Bytes& bytes, std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <typename T> T get(const InstanceRecord::Bytes& bytes, std::size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

} // namespace

InstanceRecord InstanceRecord::Post(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    return InstanceRecord{InstanceRecordKind::PostMessage, message, wParam, lParam};
}

InstanceRecord InstanceRecord::BringToFrontRecord() {
    return InstanceRecord{InstanceRecordKind::BringToFront, 0, 0, 0};
}

// The request and the answer for a failed write are the same record, so only the direction tells
// them apart.
InstanceRecord InstanceRecord::ScreenshotRecord(bool written) {
    return InstanceRecord{InstanceRecordKind::Screenshot, 0, written ? 1 : 0, 0};
}

InstanceRecord InstanceRecord::InputRecord(InstanceInput input, std::int64_t wParam, std::int64_t lParam) {
    return InstanceRecord{InstanceRecordKind::Input, static_cast<std::uint32_t>(input), wParam, lParam};
}

// Message 0 is no InstanceInput value, which sets an answer apart from a request.
InstanceRecord InstanceRecord::InputAnswer(bool handled) {
    return InstanceRecord{InstanceRecordKind::Input, 0, handled ? 1 : 0, 0};
}

InstanceRecord InstanceRecord::BoxesRecord(bool written) {
    return InstanceRecord{InstanceRecordKind::Boxes, 0, written ? 1 : 0, 0};
}

InstanceRecord::Bytes InstanceRecord::encode() const {
    Bytes bytes{};
    put(bytes, kKindOffset, static_cast<std::uint32_t>(kind));
    put(bytes, kMessageOffset, message);
    put(bytes, kWParamOffset, wParam);
    put(bytes, kLParamOffset, lParam);
    return bytes;
}

std::optional<InstanceRecord> InstanceRecord::decode(const Bytes& bytes) {
    auto kind = get<std::uint32_t>(bytes, kKindOffset);
    // The range test relies on the kinds being numbered without gaps from 1 to 5; a kind added
    // after Boxes is refused until the upper bound moves. The other fields are passed on
    // unchecked.
    if (kind < static_cast<std::uint32_t>(InstanceRecordKind::PostMessage) ||
        kind > static_cast<std::uint32_t>(InstanceRecordKind::Boxes))
        return std::nullopt;
    return InstanceRecord{static_cast<InstanceRecordKind>(kind), get<std::uint32_t>(bytes, kMessageOffset),
                          get<std::int64_t>(bytes, kWParamOffset), get<std::int64_t>(bytes, kLParamOffset)};
}

} // namespace plat
