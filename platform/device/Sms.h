// The simulated phone's SMS interface: a protocol opened by name for sending, one text message sent to a
// number, recorded in the device's SMS outbox, and the handle closed when its owner goes.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/device/MessageStore.h"

namespace plat {

constexpr const wchar_t* kSmsTextProtocol = L"Microsoft Text SMS Protocol";
enum class SmsMode { Send, Receive };

// The destination field holds this many characters, its terminating zero included.
constexpr size_t kSmsAddressChars = 256;
constexpr int32_t kSmsAddressUnknown = 0;

struct SmsAddress {
    int32_t type = kSmsAddressUnknown;
    std::array<wchar_t, kSmsAddressChars> address{};
};

// What the text protocol takes beside the message: options and the message class, the rest reserved.
constexpr size_t kSmsProviderDataBytes = 688;
constexpr uint32_t kSmsMessageClass1 = 1;
struct SmsTextProviderData {
    uint32_t options = 0;
    uint32_t messageClass = 0;
    std::array<uint8_t, kSmsProviderDataBytes - 2 * sizeof(uint32_t)> reserved{};
};
static_assert(sizeof(SmsTextProviderData) == kSmsProviderDataBytes);

class SmsConnection final : public MessagingObject {
public:
    // Sends data (the text's bytes) to the destination, whose address ends with a zero inside its field
    // and is not empty. The message gets an id.
    MsgResult Send(const SmsAddress& destination, std::span<const uint8_t> data,
                   const SmsTextProviderData& provider, uint32_t* messageId);

private:
    friend MsgResult SmsOpen(std::wstring_view protocol, SmsMode mode,
                             std::unique_ptr<SmsConnection>& connection);
    SmsConnection() = default;
};

// Only the text protocol opened for sending is there.
MsgResult SmsOpen(std::wstring_view protocol, SmsMode mode, std::unique_ptr<SmsConnection>& connection);

} // namespace plat
