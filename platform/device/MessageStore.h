// The simulated phone's message-store interface: a session, its table of stores read one row at a time,
// a store's properties and its outgoing folder, and a message made there, given its recipients,
// properties and body stream, and submitted to the mail outbox. Every call answers with an error number.
// Each open object is owned by its caller and released when that owner goes; LiveMessagingObjects
// counts them, so a test sees one left behind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace plat {

using MsgResult = uint32_t;
constexpr MsgResult kMsgOk = 0;
constexpr MsgResult kMsgErrFailed = 0x80004005;          // the call failed (a fault switch, the device)
constexpr MsgResult kMsgErrInvalidArgument = 0x80070057; // a value the call does not take
constexpr MsgResult kMsgErrNotFound = 0x8004010F;        // no such store, folder or property
constexpr MsgResult kMsgErrNoRecipients = 0x80040607;    // a submit without a recipient
constexpr bool MsgFailed(MsgResult result) {
    return (result & 0x80000000u) != 0;
}

// Property tags: the value's type in the low word (0x0003 number, 0x001F text, 0x0102 bytes).
constexpr uint32_t kPropEntryId = 0x0FFF0102;
constexpr uint32_t kPropDisplayName = 0x3001001F;
constexpr uint32_t kPropOutgoingFolder = 0x81040102; // the entry id of the folder new mail is made in
constexpr uint32_t kPropRecipientType = 0x0C150003;
constexpr uint32_t kPropAddressType = 0x3002001F;
constexpr uint32_t kPropEmailAddress = 0x3003001F;
constexpr uint32_t kPropMessageFlags = 0x0E070003;
constexpr uint32_t kPropMessageStatus = 0x0E170003;
constexpr uint32_t kPropSubject = 0x0037001F;
constexpr uint32_t kPropBody = 0x1000001F;

constexpr int32_t kRecipientTo = 1;
constexpr const wchar_t* kAddressTypeSmtp = L"SMTP";

using MsgEntryId = std::vector<uint8_t>;

struct MsgProperty {
    uint32_t tag = 0;
    std::variant<int32_t, std::wstring, MsgEntryId> value;

    const int32_t* Number() const { return std::get_if<int32_t>(&value); }
    const std::wstring* Text() const { return std::get_if<std::wstring>(&value); }
    const MsgEntryId* Bytes() const { return std::get_if<MsgEntryId>(&value); }
};
using MsgPropertyRow = std::vector<MsgProperty>;

// Open objects of the message and SMS interfaces (sessions, tables, stores, folders, messages, streams,
// SMS handles) now alive in this process.
size_t LiveMessagingObjects();

class MessagingObject {
public:
    MessagingObject();
    virtual ~MessagingObject();
    MessagingObject(const MessagingObject&) = delete;
    MessagingObject& operator=(const MessagingObject&) = delete;
};

class MsgStoreTable;
class MsgStore;
class MsgFolder;
class MsgMessage;
class MsgStream;

class MsgSession final : public MessagingObject {
public:
    // The table of message stores, rows in the device's store order.
    MsgResult OpenStoreTable(std::unique_ptr<MsgStoreTable>& table);
    MsgResult OpenStore(const MsgEntryId& entryId, std::unique_ptr<MsgStore>& store);

private:
    friend MsgResult MsgLogon(std::unique_ptr<MsgSession>& session);
    MsgSession() = default;
};

// Logs on without a profile or a user interface.
MsgResult MsgLogon(std::unique_ptr<MsgSession>& session);

class MsgStoreTable final : public MessagingObject {
public:
    // The next row (its entry id first, then the display name); nullopt once every row was read.
    MsgResult QueryRow(std::optional<MsgPropertyRow>& row);

private:
    friend class MsgSession;
    explicit MsgStoreTable(std::vector<MsgPropertyRow> rows) : m_rows(std::move(rows)) {}
    std::vector<MsgPropertyRow> m_rows;
    size_t m_next = 0;
};

class MsgStore final : public MessagingObject {
public:
    // The display name and, unless the store is set to lack it, the outgoing folder's entry id.
    MsgResult GetProperty(uint32_t tag, MsgProperty& property);
    MsgResult OpenFolder(const MsgEntryId& entryId, std::unique_ptr<MsgFolder>& folder);

private:
    friend class MsgSession;
    MsgStore(int64_t id, std::wstring name, bool hasFolder)
        : m_id(id), m_name(std::move(name)), m_hasFolder(hasFolder) {}
    const int64_t m_id;
    const std::wstring m_name;
    const bool m_hasFolder;
};

class MsgFolder final : public MessagingObject {
public:
    MsgResult CreateMessage(std::unique_ptr<MsgMessage>& message);

private:
    friend class MsgStore;
    explicit MsgFolder(int64_t storeId) : m_storeId(storeId) {}
    const int64_t m_storeId;
};

// What a message holds until it is submitted; shared with its body stream.
struct MsgDraft {
    int64_t storeId = 0;
    std::vector<std::wstring> recipients;
    int32_t flags = 0;
    int32_t status = 0;
    std::wstring subject;
    std::vector<uint8_t> body;
};

class MsgMessage final : public MessagingObject {
public:
    // Replaces the recipients: each row a type (only "to"), an address type (only SMTP) and an address
    // that is not empty and holds no control character.
    MsgResult SetRecipients(const std::vector<MsgPropertyRow>& recipients);
    // Sets the flags, the status and the subject; any other tag is refused.
    MsgResult SetProperties(const MsgPropertyRow& properties);
    // A stream that writes the body (kPropBody only); what it wrote lands in the message on Commit.
    MsgResult OpenPropertyStream(uint32_t tag, std::unique_ptr<MsgStream>& stream);
    // Puts the message in the mail outbox of the device. A message can be submitted once.
    MsgResult Submit();

private:
    friend class MsgFolder;
    explicit MsgMessage(int64_t storeId) : m_draft(std::make_shared<MsgDraft>()) {
        m_draft->storeId = storeId;
    }
    std::shared_ptr<MsgDraft> m_draft;
    bool m_submitted = false;
};

class MsgStream final : public MessagingObject {
public:
    MsgResult Write(std::span<const uint8_t> bytes);
    MsgResult Commit();

private:
    friend class MsgMessage;
    explicit MsgStream(std::shared_ptr<MsgDraft> draft) : m_draft(std::move(draft)) {}
    std::shared_ptr<MsgDraft> m_draft;
    std::vector<uint8_t> m_written;
};

} // namespace plat
