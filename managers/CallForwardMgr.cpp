// CCallForwardMgr: a request runs on the worker: it opens its own line application and line, asks the
// network to forward (or cancel) for address 0, waits for the line's answer on the platform clock and
// closes both again. A failure is traced by the line error's name; the user is not told.
#include "managers/CallForwardMgr.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "foundation/AppHooks.h"
#include "platform/core/Format.h"
#include "platform/device/Telephony.h"

namespace {

std::atomic<CCallForwardMgr*> s_instance{nullptr};

constexpr size_t kShortMax = CMgr::kShortTextMaxChars;
constexpr size_t kLongMax = CMgr::kLongTextMaxChars;

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof(value));
}

void TraceFailure(const wchar_t* step, uint32_t code) {
    AppHooks::Trace(kTraceError,
                    plat::Format(L"CCallForwardMgr::Forward: %s %s", step, plat::LineErrorName(code)));
}

} // namespace

CCallForwardMgr::CCallForwardMgr() : CMgr(kIdCallForward) {
    s_instance = this;
}

CCallForwardMgr::~CCallForwardMgr() {
    CancelWaits();
    Stop();
    CCallForwardMgr* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

CCallForwardMgr* CCallForwardMgr::GetInstance() {
    return s_instance.load();
}

void CCallForwardMgr::CancelWaits() {
    m_cancelled.Set();
}

void CCallForwardMgr::ForceStatusChild(int value, int) {
    Forward(value, L"");
}

std::wstring CCallForwardMgr::GetName() {
    return AppHooks::GetText(L"EVENT_LOG_MGR_CALLFORWARD_NAME");
}

std::wstring CCallForwardMgr::GetStatusName(int value) {
    return AppHooks::GetText(value != 0 ? L"EVENT_LOG_MGR_CALLFORWARD_STATUS_ON"
                                        : L"EVENT_LOG_MGR_CALLFORWARD_STATUS_OFF");
}

void CCallForwardMgr::RequestForward(int on, const std::wstring& number, int delayMs) {
    const std::wstring name = GetName();
    const std::wstring statusName = GetStatusName(on);
    AppHooks::AddEvent(GetId(), kSeverityInfo,
                       plat::FormatN(kShortMax, AppHooks::GetText(L"EVENT_LOG_MGR_CHANGING_STATUS_RESUME"),
                                     name, statusName),
                       plat::FormatN(kLongMax,
                                     AppHooks::GetText(L"EVENT_LOG_MGR_CHANGING_STATUS_DESCRIPTION"), name,
                                     statusName));
    int id = 0;
    {
        std::lock_guard lock(m_requestsLock);
        id = m_nextRequest++;
        m_requests[id] = Request{on, number};
    }
    PostMgrCommand(kCommandForward, id, delayMs);
}

void CCallForwardMgr::HandleCommand(int command, int value) {
    if (command != kCommandForward)
        return;
    Request request;
    {
        std::lock_guard lock(m_requestsLock);
        auto found = m_requests.find(value);
        if (found == m_requests.end())
            return;
        request = std::move(found->second);
        m_requests.erase(found);
    }
    Forward(request.on, request.number);
    RefreshStatus(true);
}

bool CCallForwardMgr::IsValidNumber(std::wstring_view number) {
    if (number.size() > kNumberMaxChars)
        return false;
    if (!number.empty() && number.front() == L'+')
        number.remove_prefix(1);
    return !number.empty() &&
           std::all_of(number.begin(), number.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

std::vector<uint8_t> CCallForwardMgr::BuildForwardList(const std::wstring& number) {
    std::vector<uint8_t> list(kForwardListBytes, 0);
    PutU32(list, 0, kForwardListBytes);
    PutU32(list, 4, 1);
    const size_t entry = plat::kLineForwardListHeaderBytes;
    PutU32(list, entry, plat::kLineForwardModeUnconditional);
    PutU32(list, entry + 16, kDestinationBytes);
    PutU32(list, entry + 20, kDestinationOffset);
    const size_t chars = std::min(number.size(), kNumberMaxChars);
    for (size_t i = 0; i < chars; ++i) {
        const auto c = static_cast<uint32_t>(number[i]);
        list[kDestinationOffset + 2 * i] = static_cast<uint8_t>(c & 0xFF);
        list[kDestinationOffset + 2 * i + 1] = static_cast<uint8_t>((c >> 8) & 0xFF);
    }
    return list;
}

void CCallForwardMgr::LogRefused(const std::wstring& number) {
    const std::wstring name = GetName();
    AppHooks::AddEvent(
        GetId(), kSeverityInfo,
        plat::FormatN(kShortMax, AppHooks::GetText(L"EVENT_LOG_MGR_CALLFORWARD_REFUSED_RESUME"), name),
        plat::FormatN(kLongMax, AppHooks::GetText(L"EVENT_LOG_MGR_CALLFORWARD_REFUSED_DESCRIPTION"), name,
                      number));
}

void CCallForwardMgr::Forward(int on, const std::wstring& number) {
    // A cut number would forward the calls to a stranger.
    if (on != 0 && !IsValidNumber(number)) {
        LogRefused(number);
        return;
    }
    plat::HLineApp app = 0;
    uint32_t devices = 0;
    auto callback = [this](const plat::LineMessage& message) {
        if (message.message != plat::kLineReply)
            return;
        {
            std::lock_guard lock(m_repliesLock);
            m_replies.push_back(
                Reply{static_cast<int32_t>(message.param1), static_cast<uint32_t>(message.param2)});
        }
        m_replied.Set();
    };
    if (const int32_t error = plat::lineInitializeEx(&app, 0, callback, &devices)) {
        TraceFailure(L"lineInitializeEx", static_cast<uint32_t>(error));
        return;
    }
    plat::HLine line = 0;
    if (const int32_t error = plat::lineOpen(app, kLineDevice, &line, kLineApiVersion, kLinePrivilegeNone)) {
        TraceFailure(L"lineOpen", static_cast<uint32_t>(error));
        plat::lineShutdown(app);
        return;
    }
    const std::vector<uint8_t> list = on != 0 ? BuildForwardList(number) : std::vector<uint8_t>{};
    AppHooks::SetWaitCursor(true);
    const int32_t request = plat::lineForward(line, false, kAddressId, list, kRingsBeforeNoAnswer);
    uint32_t result = 0;
    if (request < 0)
        TraceFailure(L"lineForward", static_cast<uint32_t>(request));
    else if (!WaitForReply(request, result))
        AppHooks::Trace(kTraceError, L"CCallForwardMgr::Forward: no answer from the network");
    else if (result != 0)
        TraceFailure(L"reply", result);
    AppHooks::SetWaitCursor(false);
    plat::lineClose(line);
    // Waits for a reply still being delivered to the callback, which uses this manager.
    plat::lineShutdown(app);
    std::lock_guard lock(m_repliesLock);
    m_replies.clear();
}

bool CCallForwardMgr::WaitForReply(int32_t requestId, uint32_t& result) {
    auto& clock = plat::Clock::Get();
    const uint64_t deadline = clock.DeadlineAfter(kReplyWaitMs);
    while (true) {
        {
            std::lock_guard lock(m_repliesLock);
            auto found = std::find_if(m_replies.begin(), m_replies.end(),
                                      [&](const Reply& reply) { return reply.request == requestId; });
            if (found != m_replies.end()) {
                result = found->result;
                return true;
            }
        }
        const uint64_t now = clock.MonotonicMs();
        if (now >= deadline)
            return false;
        std::array<plat::Event*, 2> events{&m_cancelled, &m_replied};
        const plat::WaitAnyResult waited = plat::WaitAny(events, static_cast<uint32_t>(deadline - now));
        if (waited.result == plat::WaitResult::Cancelled ||
            (waited.result == plat::WaitResult::Signaled && waited.index == 0))
            return false;
    }
}
