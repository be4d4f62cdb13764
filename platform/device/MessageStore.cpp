// The message-store interface over the device's messaging state. Entry ids name a store or its outgoing
// folder by the store's id, so an id of a store removed meanwhile opens nothing.
#include "platform/device/MessageStore.h"

#include <algorithm>
#include <atomic>
#include <cwctype>

#include "platform/device/MessagingState.h"
#include "platform/device/SimulatedPhone.h"

namespace plat {

namespace {

std::atomic<size_t> s_liveObjects{0};

constexpr uint8_t kStoreMark[] = {'T', 'V', 'X', 'S'};
constexpr uint8_t kFolderMark[] = {'T', 'V', 'X', 'F'};
constexpr size_t kMarkBytes = 4;
constexpr size_t kEntryIdBytes = kMarkBytes + 8;

MsgEntryId MakeEntryId(const uint8_t (&mark)[kMarkBytes], int64_t id) {
    MsgEntryId entryId(mark, mark + kMarkBytes);
    for (int shift = 0; shift < 64; shift += 8)
        entryId.push_back(static_cast<uint8_t>(static_cast<uint64_t>(id) >> shift));
    return entryId;
}

std::optional<int64_t> ReadEntryId(const uint8_t (&mark)[kMarkBytes], const MsgEntryId& entryId) {
    if (entryId.size() != kEntryIdBytes || !std::equal(mark, mark + kMarkBytes, entryId.begin()))
        return std::nullopt;
    uint64_t id = 0;
    for (size_t at = 0; at < 8; ++at)
        id |= static_cast<uint64_t>(entryId[kMarkBytes + at]) << (8 * at);
    return static_cast<int64_t>(id);
}

// The tester's switch: the mail call of that name fails.
bool MailCallFails(std::wstring_view call) {
    return SimulatedPhone::Get().State().failMail == call;
}

bool IsAddress(const std::wstring& address) {
    return !address.empty() &&
           std::none_of(address.begin(), address.end(), [](wchar_t c) { return std::iswcntrl(c) != 0; });
}

const MsgProperty* FindProperty(const MsgPropertyRow& row, uint32_t tag) {
    for (const MsgProperty& property : row)
        if (property.tag == tag)
            return &property;
    return nullptr;
}

} // namespace

size_t LiveMessagingObjects() {
    return s_liveObjects.load();
}

MessagingObject::MessagingObject() {
    ++s_liveObjects;
}

MessagingObject::~MessagingObject() {
    --s_liveObjects;
}

MsgResult MsgLogon(std::unique_ptr<MsgSession>& session) {
    session.reset();
    if (MailCallFails(L"logon"))
        return kMsgErrFailed;
    session.reset(new MsgSession());
    return kMsgOk;
}

MsgResult MsgSession::OpenStoreTable(std::unique_ptr<MsgStoreTable>& table) {
    table.reset();
    if (MailCallFails(L"table"))
        return kMsgErrFailed;
    const std::optional<std::vector<MailStoreInfo>> stores = MailStores();
    if (!stores)
        return kMsgErrFailed;
    std::vector<MsgPropertyRow> rows;
    for (const MailStoreInfo& store : *stores) {
        MsgPropertyRow row;
        if (store.hasEntryId)
            row.push_back({kPropEntryId, MakeEntryId(kStoreMark, store.id)});
        row.push_back({kPropDisplayName, store.name});
        rows.push_back(std::move(row));
    }
    table.reset(new MsgStoreTable(std::move(rows)));
    return kMsgOk;
}

MsgResult MsgSession::OpenStore(const MsgEntryId& entryId, std::unique_ptr<MsgStore>& store) {
    store.reset();
    if (MailCallFails(L"store"))
        return kMsgErrFailed;
    const std::optional<int64_t> id = ReadEntryId(kStoreMark, entryId);
    if (!id)
        return kMsgErrInvalidArgument;
    const std::optional<MailStoreInfo> found = FindMailStore(*id);
    if (!found)
        return kMsgErrNotFound;
    store.reset(new MsgStore(found->id, found->name, found->hasFolder));
    return kMsgOk;
}

MsgResult MsgStoreTable::QueryRow(std::optional<MsgPropertyRow>& row) {
    row.reset();
    if (m_next < m_rows.size())
        row = m_rows[m_next++];
    return kMsgOk;
}

MsgResult MsgStore::GetProperty(uint32_t tag, MsgProperty& property) {
    if (tag == kPropDisplayName) {
        property = {tag, m_name};
        return kMsgOk;
    }
    if (tag == kPropOutgoingFolder && m_hasFolder) {
        property = {tag, MakeEntryId(kFolderMark, m_id)};
        return kMsgOk;
    }
    return kMsgErrNotFound;
}

MsgResult MsgStore::OpenFolder(const MsgEntryId& entryId, std::unique_ptr<MsgFolder>& folder) {
    folder.reset();
    if (MailCallFails(L"folder"))
        return kMsgErrFailed;
    const std::optional<int64_t> storeId = ReadEntryId(kFolderMark, entryId);
    if (!storeId)
        return kMsgErrInvalidArgument;
    if (*storeId != m_id || !m_hasFolder)
        return kMsgErrNotFound;
    folder.reset(new MsgFolder(m_id));
    return kMsgOk;
}

MsgResult MsgFolder::CreateMessage(std::unique_ptr<MsgMessage>& message) {
    message.reset();
    if (MailCallFails(L"create"))
        return kMsgErrFailed;
    message.reset(new MsgMessage(m_storeId));
    return kMsgOk;
}

MsgResult MsgMessage::SetRecipients(const std::vector<MsgPropertyRow>& recipients) {
    std::vector<std::wstring> addresses;
    for (const MsgPropertyRow& recipient : recipients) {
        const MsgProperty* type = FindProperty(recipient, kPropRecipientType);
        const MsgProperty* addressType = FindProperty(recipient, kPropAddressType);
        const MsgProperty* address = FindProperty(recipient, kPropEmailAddress);
        if (!type || !type->Number() || *type->Number() != kRecipientTo || !addressType ||
            !addressType->Text() || *addressType->Text() != kAddressTypeSmtp || !address ||
            !address->Text() || !IsAddress(*address->Text()))
            return kMsgErrInvalidArgument;
        addresses.push_back(*address->Text());
    }
    m_draft->recipients = std::move(addresses);
    return kMsgOk;
}

MsgResult MsgMessage::SetProperties(const MsgPropertyRow& properties) {
    MsgDraft changed = *m_draft;
    for (const MsgProperty& property : properties) {
        if ((property.tag == kPropMessageFlags || property.tag == kPropMessageStatus) && property.Number())
            (property.tag == kPropMessageFlags ? changed.flags : changed.status) = *property.Number();
        else if (property.tag == kPropSubject && property.Text())
            changed.subject = *property.Text();
        else
            return kMsgErrInvalidArgument;
    }
    *m_draft = std::move(changed);
    return kMsgOk;
}

MsgResult MsgMessage::OpenPropertyStream(uint32_t tag, std::unique_ptr<MsgStream>& stream) {
    stream.reset();
    if (tag != kPropBody)
        return kMsgErrNotFound;
    stream.reset(new MsgStream(m_draft));
    return kMsgOk;
}

MsgResult MsgMessage::Submit() {
    if (m_submitted)
        return kMsgErrInvalidArgument;
    if (m_draft->recipients.empty())
        return kMsgErrNoRecipients;
    if (MailCallFails(L"submit"))
        return kMsgErrFailed;
    const std::optional<MailStoreInfo> store = FindMailStore(m_draft->storeId);
    if (!store)
        return kMsgErrNotFound;
    SentMail mail;
    mail.store = store->name;
    mail.recipients = m_draft->recipients;
    mail.subject = m_draft->subject;
    mail.body = m_draft->body;
    mail.flags = m_draft->flags;
    mail.status = m_draft->status;
    mail.time = OutboxTimeNow();
    if (!RecordSentMail(mail))
        return kMsgErrFailed;
    m_submitted = true;
    return kMsgOk;
}

MsgResult MsgStream::Write(std::span<const uint8_t> bytes) {
    m_written.insert(m_written.end(), bytes.begin(), bytes.end());
    return kMsgOk;
}

MsgResult MsgStream::Commit() {
    m_draft->body = m_written;
    return kMsgOk;
}

} // namespace plat
