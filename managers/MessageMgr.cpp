// CMessageMgr: each send writes its event-log entry first, so the log shows the attempt whatever comes of
// it. Every object of the message interfaces is held by its owner and released on every path; a failing
// call ends the attempt with one debug line, and the user sees nothing but the missing-store box.
#include "managers/MessageMgr.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <source_location>

#include "foundation/AppHooks.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/device/MessageStore.h"

namespace {

constexpr const char* kSourceName = "MessageMgr";

std::atomic<CMessageMgr*> s_instance{nullptr};

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// The debug line of a failing call: its code and the line that made it.
bool Failed(plat::MsgResult result, std::source_location where = std::source_location::current()) {
    if (!plat::MsgFailed(result))
        return false;
    AppHooks::Trace(kTraceError, plat::Format(L"CEMAPI: FAILED(%x)at %hs:%d", result, kSourceName,
                                              static_cast<int>(where.line())));
    return true;
}

void ShowStoreMissing() {
    AppHooks::PostTextBox(CMessageMgr::kStoreMissingText, CMessageMgr::kStoreMissingCaption);
}

// The entry id a store-table row must begin with; null when it does not.
const plat::MsgEntryId* LeadingEntryId(const plat::MsgPropertyRow& row) {
    if (row.empty() || row.front().tag != plat::kPropEntryId)
        return nullptr;
    return row.front().Bytes();
}

std::vector<plat::MsgPropertyRow> RecipientRows(const std::vector<std::wstring>& addresses) {
    std::vector<plat::MsgPropertyRow> rows;
    for (const std::wstring& address : addresses)
        rows.push_back({{plat::kPropRecipientType, plat::kRecipientTo},
                        {plat::kPropAddressType, std::wstring(plat::kAddressTypeSmtp)},
                        {plat::kPropEmailAddress, address}});
    return rows;
}

// The body as the stream takes it: UTF-16 with its terminating zero.
std::vector<uint8_t> BodyBytes(const std::wstring& body) {
    std::vector<uint8_t> bytes = plat::WideToUtf16Le(body);
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

} // namespace

CMessageMgr::CMessageMgr() : CMgr(kIdMessages) {
    s_instance = this;
}

CMessageMgr::~CMessageMgr() {
    CMessageMgr* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

CMessageMgr* CMessageMgr::GetInstance() {
    return s_instance.load();
}

std::vector<std::wstring> CMessageMgr::SplitRecipients(std::wstring_view to) {
    std::vector<std::wstring> addresses;
    size_t at = 0;
    while (at < to.size()) {
        size_t end = at;
        while (end < to.size() && !IsBlank(to[end]) && to[end] != L';')
            ++end;
        if (end > at)
            addresses.emplace_back(to.substr(at, end - at));
        at = end + 1;
    }
    return addresses;
}

void CMessageMgr::SendMail(const std::wstring& to, const std::wstring& subject, const std::wstring& body,
                           int account) {
    AppHooks::AddEvent(
        GetId(), kSeverityInfo,
        plat::FormatN(kShortTextMaxChars, AppHooks::GetText(L"EVENT_LOG_MGR_ACTION_MAIL_RESUME"), to),
        plat::FormatN(kLongTextMaxChars, AppHooks::GetText(L"EVENT_LOG_MGR_ACTION_MAIL_DESCRIPTION"), subject,
                      to));
    const std::vector<std::wstring> recipients = SplitRecipients(to);
    if (recipients.empty()) {
        AppHooks::Trace(kTraceError,
                        plat::Format(L"CMessageMgr: no recipient in \"%s\", the mail is not sent", to));
        return;
    }

    // Each call on a line of its own: the debug line's number tells which one failed.
    std::unique_ptr<plat::MsgSession> session;
    if (Failed(plat::MsgLogon(session)))
        return;
    std::unique_ptr<plat::MsgStoreTable> table;
    if (Failed(session->OpenStoreTable(table)))
        return;
    // One row per query: the rows before the chosen position, then the store itself. A negative
    // position names no store.
    std::optional<plat::MsgPropertyRow> row;
    for (int skipped = 0; skipped <= account; ++skipped)
        if (Failed(table->QueryRow(row)) || !row)
            break;
    const plat::MsgEntryId* storeId = row ? LeadingEntryId(*row) : nullptr;
    if (storeId == nullptr) {
        ShowStoreMissing();
        return;
    }

    std::unique_ptr<plat::MsgStore> store;
    if (Failed(session->OpenStore(*storeId, store)))
        return;
    plat::MsgProperty folderId;
    if (Failed(store->GetProperty(plat::kPropOutgoingFolder, folderId)))
        return;
    std::unique_ptr<plat::MsgFolder> folder;
    if (Failed(folderId.Bytes() ? store->OpenFolder(*folderId.Bytes(), folder)
                                : plat::kMsgErrInvalidArgument))
        return;
    std::unique_ptr<plat::MsgMessage> message;
    if (Failed(folder->CreateMessage(message)))
        return;
    if (Failed(message->SetRecipients(RecipientRows(recipients))))
        return;
    const plat::MsgPropertyRow properties{{plat::kPropMessageFlags, kMailFlags},
                                          {plat::kPropMessageStatus, kMailStatus},
                                          {plat::kPropSubject, subject}};
    if (Failed(message->SetProperties(properties)))
        return;
    std::unique_ptr<plat::MsgStream> stream;
    if (Failed(message->OpenPropertyStream(plat::kPropBody, stream)))
        return;
    if (Failed(stream->Write(BodyBytes(body))))
        return;
    if (Failed(stream->Commit()))
        return;
    Failed(message->Submit());
}

void CMessageMgr::SendSms(const std::wstring& number, const std::wstring& text) {
    AppHooks::AddEvent(
        GetId(), kSeverityInfo,
        plat::FormatN(kShortTextMaxChars, AppHooks::GetText(L"EVENT_LOG_MGR_ACTION_SMS_RESUME"), number),
        plat::FormatN(kLongTextMaxChars, AppHooks::GetText(L"EVENT_LOG_MGR_ACTION_SMS_DESCRIPTION"), number));
    // Cut, the number would reach somebody else.
    if (number.empty() || number.size() > kSmsNumberMaxChars) {
        AppHooks::Trace(kTraceError,
                        plat::Format(L"CMessageMgr: the number \"%s\" is empty or longer than %u "
                                     L"characters, the SMS is not sent",
                                     number, kSmsNumberMaxChars));
        return;
    }
    std::unique_ptr<plat::SmsConnection> sms;
    if (Failed(plat::SmsOpen(plat::kSmsTextProtocol, plat::SmsMode::Send, sms)))
        return;
    plat::SmsAddress destination;
    destination.type = plat::kSmsAddressUnknown;
    std::copy(number.begin(), number.end(), destination.address.begin());
    plat::SmsTextProviderData provider;
    provider.messageClass = plat::kSmsMessageClass1;
    const std::vector<uint8_t> data = plat::WideToUtf16Le(text);
    uint32_t messageId = 0;
    // Nothing follows a failed send but its debug line.
    Failed(sms->Send(destination, data, provider, &messageId));
}

void CMessageMgr::GetMailAccounts(std::vector<std::wstring>& accounts) {
    std::unique_ptr<plat::MsgSession> session;
    if (Failed(plat::MsgLogon(session)))
        return;
    std::unique_ptr<plat::MsgStoreTable> table;
    if (Failed(session->OpenStoreTable(table)))
        return;
    for (;;) {
        std::optional<plat::MsgPropertyRow> row;
        if (Failed(table->QueryRow(row)) || !row)
            return;
        const plat::MsgEntryId* storeId = LeadingEntryId(*row);
        if (storeId == nullptr) {
            ShowStoreMissing();
            return;
        }
        std::unique_ptr<plat::MsgStore> store;
        if (Failed(session->OpenStore(*storeId, store)))
            return;
        plat::MsgProperty name;
        if (Failed(store->GetProperty(plat::kPropDisplayName, name)))
            return;
        accounts.push_back(name.Text() ? *name.Text() : std::wstring());
    }
}
