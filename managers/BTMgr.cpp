// CBTMgr: the radio mode as the manager's status, the switch and its time limit, the stack events' reader
// and the retry of a failed read, which waits on the manager's worker, never on the thread that read.
#include "managers/BTMgr.h"

#include <vector>

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "platform/core/Clock.h"
#include "platform/msgqueue/SystemErrors.h"

namespace {

std::atomic<CBTMgr*> s_instance{nullptr};

std::wstring T(const wchar_t* key) {
    return AppHooks::GetText(key);
}

bool KnownMode(int mode) {
    return mode == CBTMgr::kStatusOff || mode == CBTMgr::kStatusConnectable ||
           mode == CBTMgr::kStatusDiscoverable;
}

} // namespace

CBTMgr::CBTMgr() : CMgr(kIdBluetooth) {
    s_instance = this;
}

CBTMgr::~CBTMgr() {
    Stop();
    // Stopping the events closes the stack's end of the queue; closing ours wakes a reader still waiting.
    if (const plat::BtNotifyHandle notification = m_notification.exchange(0); notification != 0)
        if (!plat::StopBluetoothNotifications(notification))
            TraceLog(kTraceWarning, L"CBTMgr: no se pudieron parar los eventos de la pila");
    if (m_queue.IsValid())
        plat::CloseMsgQueue(m_queue);
    m_reader.RequestStop();
    // The reader uses nothing of the manager: when it does not end in time it is let go.
    if (!m_reader.Join(kReaderJoinMs)) {
        TraceLog(kTraceWarning, L"CBTMgr: el lector de eventos no termina");
        m_reader.Abandon();
    }
    CBTMgr* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

CBTMgr* CBTMgr::GetInstance() {
    return s_instance.load();
}

std::wstring CBTMgr::GetName() {
    return T(L"EVENT_LOG_MGR_BT_NAME");
}

std::wstring CBTMgr::GetStatusName(int status) {
    switch (status) {
    case kStatusOff:
        return T(L"EVENT_LOG_MGR_BT_STATUS_OFF");
    case kStatusConnectable:
        return T(L"EVENT_LOG_MGR_BT_STATUS_CONNECTABLE");
    case kStatusDiscoverable:
        return T(L"EVENT_LOG_MGR_BT_STATUS_DISCOVERABLE");
    default:
        return L"unknown";
    }
}

void CBTMgr::Initialize() {
    plat::MsgQueueOptions options;
    options.flags = plat::kMsgQueueNoPrecommit;
    options.maxMessages = 0;
    options.maxMessageSize = kEventMessageBytes;
    options.readAccess = true;
    if (plat::CreateMsgQueue(L"", options, m_queue) != plat::kErrorSuccess)
        TraceLog(kTraceError, L"CBTMgr::Initialize: no se pudo crear la cola de eventos");
    m_notification = plat::RequestBluetoothNotifications(plat::kBtNotifyStackEvents, m_queue);
    if (m_notification == 0)
        SetStatusValue(kStatusUnreadable);
    if (!m_reader.Start([queue = m_queue] { NotificationThread(queue); }))
        TraceLog(kTraceError, L"CBTMgr::Initialize: no se pudo iniciar el lector de eventos");
    RefreshStatus(true);
}

void CBTMgr::NotificationThread(plat::MsgQueueHandle queue) {
    if (!plat::Clock::Get().Sleep(kReaderStartMs))
        return;
    std::vector<uint8_t> buffer(kReadBufferBytes);
    for (;;) {
        uint32_t bytesRead = 0;
        if (plat::ReadMsgQueue(queue, buffer, bytesRead, plat::kInfinite) != plat::kErrorSuccess)
            return;
        AppHooks::PostToMainWindow(kMsgBluetoothEvent, 0, 0);
    }
}

void CBTMgr::OnBluetoothEvent() {
    ++m_eventCounter;
    RefreshStatus(false);
}

void CBTMgr::RefreshStatusChild() {
    int mode = 0;
    if (plat::BthGetMode(mode) == plat::kErrorSuccess) {
        m_readFailures = 0;
        if (KnownMode(mode))
            SetStatusValue(mode);
        return;
    }
    SetStatusValue(kStatusUnreadable);
    // The wait before the next try runs on the worker: the read was usually the GUI thread's.
    if (++m_readFailures <= kMaxRetries)
        PostCommandUnique(kCommandRetry, plat::kInfinite, CommandBlock{0, kRetryDelayMs, 0, 0});
}

void CBTMgr::HandleCommand(int command, int) {
    if (command == kCommandRetry && AppHooks::HasMainWindow())
        AppHooks::PostToMainWindow(kMsgBluetoothEvent, 0, 0);
}

void CBTMgr::ForceStatusChild(int newStatus, int) {
    if (!KnownMode(newStatus))
        return;
    // A change starts the count of failed reads again.
    m_readFailures = 0;
    if (plat::BthSetMode(newStatus) != plat::kErrorSuccess)
        TraceLog(kTraceError, L"CBTMgr: no se pudo poner el modo %d", newStatus);
    if (newStatus == kStatusOff)
        ClearTimeLimitNotification();
}

void CBTMgr::SwitchOn() {
    ForceStatus(kStatusDiscoverable, 0, 0, 0);
}

void CBTMgr::ProcessTimerNotification(int value) {
    ForceStatus(value, 0, 0, 0);
}
