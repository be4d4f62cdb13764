// The SMS interface over the device's SMS outbox.
#include "platform/device/Sms.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/device/MessagingState.h"
#include "platform/device/SimulatedPhone.h"

namespace plat {

namespace {

// Opens a send-only text connection and turns each accepted message into an outbox record. SmsOpen
// is the way to get an SmsConnection, and Send checks the address and the phone's failure switch
// before it records anything. Message ids come from this counter, shared by all connections of the
// process.
std::atomic<uint32_t> s_lastMessageId{0};

} // namespace

MsgResult SmsOpen(std::wstring_view protocol, SmsMode mode, std::unique_ptr<SmsConnection>& connection) {
    // Cleared first, so each failure below leaves the caller with a null connection.
    connection.reset();
    if (protocol != kSmsTextProtocol || mode != SmsMode::Send)
        return kMsgErrNotFound;
    if (SimulatedPhone::Get().State().failSmsOpen != 0)
        return kMsgErrFailed;
    connection.reset(new SmsConnection());
    return kMsgOk;
}

MsgResult SmsConnection::Send(const SmsAddress& destination, std::span<const uint8_t> data,
                              const SmsTextProviderData& provider, uint32_t* messageId) {
    // The zero must lie within the 256-character field, so a number has 1 to 255 characters.
    const auto zero = std::find(destination.address.begin(), destination.address.end(), L'\0');
    if (zero == destination.address.end() || zero == destination.address.begin())
        return kMsgErrInvalidArgument;
    if (SimulatedPhone::Get().State().failSmsSend != 0)
        return kMsgErrFailed;
    SentSms sms;
    sms.number.assign(destination.address.begin(), zero);
    sms.text.assign(data.begin(), data.end());
    sms.messageClass = provider.messageClass;
    sms.time = OutboxTimeNow();
    if (!RecordSentSms(sms))
        return kMsgErrFailed;
    // Reached only after recording; a failed send leaves *messageId untouched and uses up no id.
    if (messageId)
        *messageId = ++s_lastMessageId;
    return kMsgOk;
}

} // namespace plat
