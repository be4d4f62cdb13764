// CConnectionsMgr: the version check: the request to the update server, the reply's four fields, the
// server's message shown later on the GUI thread, the background check's own thread, and the connection
// the about dialog opens before it asks.
#include "schedule/ConnectionsMgr.h"

#include <cwctype>

#include "data/DB.h"
#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/VornUtils.h"
#include "managers/MobilePhoneMgr.h"
#include "managers/PhoneMgrHooks.h"
#include "platform/core/Text.h"
#include "platform/device/RemoteAccess.h"
#include "platform/http/Http.h"

namespace {

constexpr uint32_t kConnectPriority = 0xC0;
constexpr uint32_t kConnectWaitMs = 10000;
constexpr wchar_t kSeparator = L'|';

std::wstring TextSetting(std::wstring_view name) {
    std::wstring value;
    CRegistrySettings::GetInstance()->GetString(name, value);
    return value;
}

// Every byte but the unreserved ones as %XX, so that no value can change the query's shape.
std::wstring PercentEncode(const std::wstring& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::wstring encoded;
    for (const unsigned char byte : plat::WideToUtf8(value)) {
        if (std::isalnum(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            encoded += static_cast<wchar_t>(byte);
            continue;
        }
        encoded += L'%';
        encoded += static_cast<wchar_t>(kHex[byte >> 4]);
        encoded += static_cast<wchar_t>(kHex[byte & 0xF]);
    }
    return encoded;
}

bool IsWebAddress(const std::wstring& address) {
    return address.starts_with(L"http://") || address.starts_with(L"https://");
}

// The server's text is shown as it is: control characters become spaces.
std::wstring Printable(std::wstring text) {
    for (wchar_t& c : text)
        if (std::iswcntrl(static_cast<wint_t>(c)))
            c = L' ';
    return text;
}

struct ReplyFields {
    std::optional<std::wstring> version;
    std::optional<std::wstring> message;
    std::optional<std::wstring> address;
};

// F1|F2|F3|F4: each field needs the separators before its end; the fourth is the whole rest.
ReplyFields SplitReply(const std::wstring& text) {
    ReplyFields fields;
    const size_t first = text.find(kSeparator);
    if (first == std::wstring::npos)
        return fields;
    fields.version = text.substr(0, first);
    const size_t second = text.find(kSeparator, first + 1);
    if (second == std::wstring::npos)
        return fields;
    fields.message = text.substr(first + 1, second - first - 1);
    const size_t third = text.find(kSeparator, second + 1);
    if (third != std::wstring::npos)
        fields.address = text.substr(third + 1);
    return fields;
}

std::wstring DefaultDeviceModel() {
    const auto* phone = dynamic_cast<const CMobilePhoneMgr*>(CMgr::GetMgr(CMgr::kIdPhone));
    return phone != nullptr ? phone->GetDeviceModel() : std::wstring();
}

int DefaultPlatformGeneration() {
    const auto* phone = dynamic_cast<const CMobilePhoneMgr*>(CMgr::GetMgr(CMgr::kIdPhone));
    return phone != nullptr ? phone->GetPlatformGeneration() : CMobilePhoneMgr::kGenerationUnknown;
}

int RecordCount() {
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        return 0;
    std::lock_guard lock(db->GetLock());
    return db->GetRecordCount();
}

} // namespace

bool EstablishInternetConnection() {
    const std::wstring server = TextSetting(Settings::kUpdateServer);
    if (server.empty())
        return false;
    std::wstring network;
    if (plat::ConnMgrMapURL(server, network) == plat::kConnErrorRefused)
        return false;
    plat::ConnMgrConnectionInfo info;
    info.destinationNetwork = network;
    info.priority = kConnectPriority;
    plat::ConnRequest request = 0;
    const uint32_t result = plat::ConnMgrEstablishConnectionSync(info, request, kConnectWaitMs);
    // The connection stays up without the request.
    plat::ConnMgrReleaseConnection(request);
    if (result != 0)
        TraceLog(kTraceWarning, L"EstablishInternetConnection: error 0x%08x", result);
    return result == 0;
}

void CConnectionsMgr::SetVersionHooks(VersionHooks hooks) {
    std::lock_guard lock(m_versionLock);
    m_versionHooks = std::move(hooks);
}

CConnectionsMgr::VersionHooks CConnectionsMgr::CurrentVersionHooks() const {
    VersionHooks hooks;
    {
        std::lock_guard lock(m_versionLock);
        hooks = m_versionHooks;
    }
    if (!hooks.deviceModel)
        hooks.deviceModel = DefaultDeviceModel;
    if (!hooks.platformGeneration)
        hooks.platformGeneration = DefaultPlatformGeneration;
    return hooks;
}

std::wstring CConnectionsMgr::VersionCheckUrl() const {
    std::wstring server = TextSetting(Settings::kUpdateServer);
    while (!server.empty() && server.back() == L'/')
        server.pop_back();
    if (server.empty())
        return server;
    const VersionHooks hooks = CurrentVersionHooks();
    std::wstring url = server;
    url += kVersionPath;
    url += L"?version=";
    url += PercentEncode(TextSetting(Settings::kCurrentVersion));
    url += L"&numRecords=";
    url += std::to_wstring(RecordCount());
    url += L"&model=";
    url += PercentEncode(hooks.deviceModel());
    url += L"&osversion=";
    url += std::to_wstring(hooks.platformGeneration());
    url += L"&resolution=";
    url += PercentEncode(TextSetting(Settings::kResolution));
    return url;
}

std::optional<std::string> CConnectionsMgr::FetchVersionReply(const std::wstring& url) const {
    plat::HttpOptions options;
    options.connectTimeoutMs = kVersionConnectTimeoutMs;
    options.totalTimeoutMs = kVersionRequestTimeoutMs;
    options.stallTimeoutMs = kVersionRequestTimeoutMs;
    options.maxBytes = kVersionReplyMaxBytes;
    const plat::HttpResponse response = plat::HttpGet(url, options);
    if (response.error != plat::HttpError::None || response.status != 200) {
        TraceLog(kTraceWarning, L"CConnectionsMgr::CheckVersion: %s, estado %d",
                 plat::Utf8ToWide(plat::HttpErrorName(response.error)), response.status);
        return std::nullopt;
    }
    return response.body;
}

int CConnectionsMgr::CheckVersion(std::wstring* version, std::wstring* message, std::wstring* address,
                                  bool retry) {
    const std::wstring url = VersionCheckUrl();
    if (url.empty())
        return 0;
    std::optional<std::string> body = FetchVersionReply(url);
    const std::shared_ptr<plat::CancelToken> cancel = plat::CancelToken::Current();
    if (!body && !retry && !(cancel && cancel->IsCancelled()))
        body = FetchVersionReply(url);
    if (!body)
        return 0;
    return StoreVersionReply(*body, version, message, address);
}

int CConnectionsMgr::StoreVersionReply(const std::string& body, std::wstring* version, std::wstring* message,
                                       std::wstring* address) {
    // The reply ends in two characters that are not part of it ("\r\n").
    if (body.size() < 2)
        return 0;
    std::wstring text = plat::Utf8ToWide(body);
    text.resize(text.size() >= 2 ? text.size() - 2 : 0);
    if (text.size() > kVersionFieldsMaxChars)
        return 0;
    const ReplyFields fields = SplitReply(text);
    const std::wstring current = TextSetting(Settings::kCurrentVersion);
    bool newer = false;
    {
        std::lock_guard lock(m_versionLock);
        if (fields.version) {
            m_latestVersion = *fields.version;
            m_versionFetched = true;
            newer = *fields.version != current;
        }
        if (fields.message)
            m_serverMessage = *fields.message;
        if (fields.address && IsWebAddress(*fields.address))
            m_updateAddress = *fields.address;
    }
    if (fields.version && version != nullptr)
        *version = *fields.version;
    if (fields.message && message != nullptr)
        *message = *fields.message;
    if (fields.address && IsWebAddress(*fields.address) && address != nullptr)
        *address = *fields.address;
    // The hook is there once the main window exists.
    if (newer)
        if (const VersionHooks hooks = CurrentVersionHooks(); hooks.repaintMainWindow)
            hooks.repaintMainWindow();
    if (fields.message && fields.message->size() > 2)
        ScheduleMessage(Printable(*fields.message));
    return fields.version ? 1 : 0;
}

void CConnectionsMgr::ScheduleMessage(const std::wstring& message) {
    auto thread = std::make_unique<plat::Thread>();
    std::lock_guard lock(m_threadsLock);
    if (m_stopping)
        return;
    // A newer message replaces one still waiting.
    if (m_messageThread) {
        m_messageThread->RequestStop();
        m_messageThread->Join();
    }
    const bool started = thread->Start([this, message] {
        if (!plat::Sleep(kVersionMessageDelayMs))
            return;
        const VersionHooks hooks = CurrentVersionHooks();
        if (!hooks.runOnGuiThread) {
            TraceLog(kTraceNormal, L"CConnectionsMgr: mensaje del servidor: %s", message);
            return;
        }
        // The work outlives nothing of the manager: it holds the text only.
        hooks.runOnGuiThread([message] {
            CPhoneMgrHooks::ExclamationBeep();
            VornUtils::TextBox(0, L"%s", message);
        });
    });
    if (started)
        m_messageThread = std::move(thread);
}

void CConnectionsMgr::StartVersionCheck() {
    std::lock_guard lock(m_threadsLock);
    if (m_stopping || TextSetting(Settings::kUpdateServer).empty())
        return;
    if (m_checkThread && m_checkThread->IsRunning())
        return;
    if (m_checkThread)
        m_checkThread->Join();
    m_checkThread = std::make_unique<plat::Thread>();
    if (!m_checkThread->Start([this] { CheckVersion(nullptr, nullptr, nullptr, false); }))
        TraceLog(kTraceError, L"CConnectionsMgr: no se pudo lanzar la comprobacion de version");
}

bool CConnectionsMgr::IsVersionCheckRunning() const {
    std::lock_guard lock(m_threadsLock);
    return m_checkThread && m_checkThread->IsRunning();
}

bool CConnectionsMgr::IsMessagePending() const {
    std::lock_guard lock(m_threadsLock);
    return m_messageThread && m_messageThread->IsRunning();
}

void CConnectionsMgr::StopVersionChecks() {
    std::unique_ptr<plat::Thread> check;
    std::unique_ptr<plat::Thread> message;
    {
        std::lock_guard lock(m_threadsLock);
        m_stopping = true;
        check = std::move(m_checkThread);
    }
    // The transfer ends at its next slice; the check may still schedule a message until it is joined.
    if (check) {
        check->RequestStop();
        check->Join();
    }
    {
        std::lock_guard lock(m_threadsLock);
        message = std::move(m_messageThread);
    }
    if (message) {
        message->RequestStop();
        message->Join();
    }
}

bool CConnectionsMgr::IsLatestVersion() const {
    const std::wstring current = TextSetting(Settings::kCurrentVersion);
    std::lock_guard lock(m_versionLock);
    return m_latestVersion == current;
}

bool CConnectionsMgr::IsVersionFetched() const {
    std::lock_guard lock(m_versionLock);
    return m_versionFetched;
}

std::wstring CConnectionsMgr::GetLatestVersion() const {
    std::lock_guard lock(m_versionLock);
    return m_latestVersion;
}

std::wstring CConnectionsMgr::GetServerMessage() const {
    std::lock_guard lock(m_versionLock);
    return m_serverMessage;
}

std::wstring CConnectionsMgr::GetUpdateAddress() const {
    std::lock_guard lock(m_versionLock);
    return m_updateAddress;
}
