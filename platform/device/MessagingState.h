// The simulated phone's messaging state in device.db: the message stores (mail accounts) in their order
// and the outboxes of what was sent, shared by the program's message interfaces and the device tool.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// Each outbox keeps this many of its newest messages.
constexpr size_t kOutboxKept = 1000;

struct MailStoreInfo {
    int64_t id = 0; // stable for the store's life, never reused: its entry id is made from it
    std::wstring name;
    // A store can be set to lack its entry id in the store table or its outgoing-folder property.
    bool hasEntryId = true;
    bool hasFolder = true;
};

struct SentMail {
    int64_t sequence = 0; // shared by both outboxes: the order things were sent in
    std::wstring store;
    std::vector<std::wstring> recipients;
    std::wstring subject;
    std::vector<uint8_t> body; // the body stream as written (UTF-16LE)
    int32_t flags = 0;
    int32_t status = 0;
    std::string time; // local time, "YYYY-MM-DD hh:mm:ss"

    // The body's text up to its terminating zero.
    std::wstring BodyText() const;
};

struct SentSms {
    int64_t sequence = 0;
    std::wstring number;
    std::vector<uint8_t> text; // the bytes given to the send (UTF-16LE, no terminator)
    uint32_t messageClass = 0;
    std::string time;

    std::wstring Text() const;
};

struct OutboxCounts {
    size_t mails = 0;
    size_t sms = 0;
};

// The stores in table order; a fresh device has "Work", then "SMS". Nullopt when the device cannot be read.
std::optional<std::vector<MailStoreInfo>> MailStores();
std::optional<MailStoreInfo> FindMailStore(int64_t id);
// Appends a store. False with the reason for an empty or taken name or a device that cannot be written.
bool AddMailStore(const MailStoreInfo& store, std::string* error = nullptr);
// False with the reason when there is no store of that name or the device cannot be written.
bool RemoveMailStore(const std::wstring& name, std::string* error = nullptr);

// Records a message and drops the oldest beyond kOutboxKept; false when the device cannot be written.
bool RecordSentMail(const SentMail& mail);
bool RecordSentSms(const SentSms& sms);

// Oldest first.
std::vector<SentMail> SentMails();
std::vector<SentSms> SentSmsMessages();
bool ClearOutboxes();
// Creates nothing: a device whose messaging was never used counts none.
OutboxCounts CountOutboxes();

// The local time of the platform clock as the outboxes write it.
std::string OutboxTimeNow();

} // namespace plat
