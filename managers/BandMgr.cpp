// CBandMgr: band changes on the worker, the radio reset as a chain of line replies on the telephony's
// thread (one or two cycles, each reply awaited for a bounded time), and the manual-band flag.
#include "managers/BandMgr.h"

#include <algorithm>

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "managers/MobilePhoneMgr.h"
#include "managers/RadioCycleGate.h"
#include "platform/core/Clock.h"
#include "platform/device/PhoneState.h"
#include "platform/registry/Registry.h"

namespace {

constexpr const wchar_t* kOpModeKey = L"\\SOFTWARE\\OEM\\UMTS";
constexpr const wchar_t* kOpModeValue = L"OpMode";
// The registration states that need an unregistration before the radio goes down.
constexpr uint32_t kRegisteredFirst = 5; // home
constexpr uint32_t kRegisteredLast = 8;  // roaming, digital, analogue

std::atomic<CBandMgr*> s_instance{nullptr};

CMobilePhoneMgr* Phone() {
    return CMobilePhoneMgr::GetInstance();
}

bool IsBand(int value) {
    return value == CBandMgr::kBandAuto || value == CBandMgr::kBand2G || value == CBandMgr::kBand3G;
}

} // namespace

CBandMgr::CBandMgr() : CMgr(kIdBand) {
    {
        std::lock_guard lock(m_lineLock);
        m_replyDeadline = plat::kNoDeadline;
    }
    s_instance = this;
    if (!m_watchdog.Start([this] { WatchdogLoop(); }))
        TraceLog(kTraceError, L"CBandMgr: no se pudo arrancar el hilo de vigilancia");
}

CBandMgr::~CBandMgr() {
    // A change waiting for the phone's switch gives up at once; then no command runs any more.
    m_closing = true;
    Stop();
    StopListening();
    StopWatchdog();
    plat::HLineApp app = 0;
    plat::HLine line = 0;
    bool running = false;
    {
        std::lock_guard lock(m_lineLock);
        ++m_cycleSerial;
        running = m_phase.exchange(kPhaseIdle) != kPhaseIdle;
        app = std::exchange(m_lineApp, 0);
        line = std::exchange(m_line, 0);
    }
    // A reset cut short would leave the phone without its network once the program has gone: its last two
    // steps are asked for at once (the phone carries them out after what the reset asked before).
    if (running && line != 0) {
        plat::lineSetEquipmentState(line, plat::kEquipStateFull);
        plat::lineRegister(line, plat::kLineRegisterAutomatic);
    }
    // Waits for a line reply being delivered: after this no callback touches the manager.
    CloseRadioLine(app, line, L"CBandMgr");
    if (CMobilePhoneMgr* phone = Phone(); running && phone)
        phone->SetOperationInProgress(0);
    CRadioCycleGate::Get().Release(CRadioCycleGate::Owner::Band);
    CBandMgr* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

CBandMgr* CBandMgr::GetInstance() {
    return s_instance.load();
}

// ---- Status --------------------------------------------------------------------------------------------

void CBandMgr::Initialize() {
    RefreshStatusChild();
}

int CBandMgr::ReadOpMode() {
    uint32_t mode = 0;
    if (plat::RegistryGetDWORD(plat::RegRoot::HKLM, kOpModeKey, kOpModeValue, mode) != 0)
        return kStatusUnreadable;
    return mode <= static_cast<uint32_t>(kBand3G) ? static_cast<int>(mode) : kStatusUnreadable;
}

void CBandMgr::RefreshStatusChild() {
    const int mode = ReadOpMode();
    SetStatusValue(IsBand(mode) ? mode : kStatusUnreadable);
}

std::wstring CBandMgr::GetName() {
    return AppHooks::GetText(L"EVENT_LOG_MGR_BAND_NAME");
}

std::wstring CBandMgr::GetStatusName(int status) {
    switch (status) {
    case kBandAuto:
        return AppHooks::GetText(L"EVENT_LOG_MGR_BAND_STATUS_AUTO");
    case kBand2G:
        return AppHooks::GetText(L"EVENT_LOG_MGR_BAND_STATUS_2G");
    case kBand3G:
        return AppHooks::GetText(L"EVENT_LOG_MGR_BAND_STATUS_3G");
    default:
        return L"unknown";
    }
}

bool CBandMgr::ListenToPhone(CMgr& phone) {
    if (!phone.AddStatusListener(&m_phoneListener))
        return false;
    m_listenedPhone = &phone;
    return true;
}

void CBandMgr::StopListening() {
    if (CMgr* phone = m_listenedPhone.exchange(nullptr))
        if (!phone->RemoveStatusListener(&m_phoneListener))
            TraceLog(kTraceError, L"CBandMgr: no se pudo dejar de escuchar al telefono");
}

// ---- Change requests -----------------------------------------------------------------------------------

void CBandMgr::ForceStatusChild(int newBand, int) {
    if (newBand == kBand2G)
        m_manualFlag = 0;
    const int current = ReadOpMode();
    if (GetStatus() == kStatusUnreadable || m_phase.load() != kPhaseIdle)
        return;
    if (m_manualFlag.load() != 0) {
        // The user forced 3G: automatic or 3G is applied again, so the radio is reset either way.
        if (newBand == kBandAuto || newBand == kBand3G)
            Apply(newBand);
        return;
    }
    if (newBand == kBand2G && current != kBand2G) {
        ClearTimeLimitNotification();
        Apply(newBand);
    } else if ((newBand == kBandAuto || newBand == kBand3G) && current != newBand) {
        Apply(newBand);
    }
}

void CBandMgr::Apply(int newBand) {
    AppHooks::SetWaitCursor(true);
    if (plat::RegistrySetDWORD(plat::RegRoot::HKLM, kOpModeKey, kOpModeValue,
                               static_cast<uint32_t>(newBand)) != 0) {
        TraceLog(kTraceError, L"CBandMgr: no se pudo escribir OpMode");
        AppHooks::SetWaitCursor(false);
        return;
    }
    // One radio cycle at a time: a phone switch under way ends first.
    CRadioCycleGate& gate = CRadioCycleGate::Get();
    if (gate.Acquire(CRadioCycleGate::Owner::Band, m_closing, GetId())) {
        CMobilePhoneMgr* phone = Phone();
        if (phone != nullptr &&
            phone->GetGSMStatus(CMobilePhoneMgr::GetAppInstance()) != CMobilePhoneMgr::kStatusOn)
            // The radio is off: the band takes effect when it next comes on.
            gate.Release(CRadioCycleGate::Owner::Band);
        else
            ResetRadio();
    }
    AppHooks::SetWaitCursor(false);
}

void CBandMgr::SwitchOn() {
    ForceStatus(kBand3G, 0, 0, 0);
}

void CBandMgr::ProcessTimerNotification(int value) {
    // The forced band is over before the band from before it comes back.
    m_manualFlag = 0;
    ForceStatus(value, 0, 0, 0);
}

// ---- The reset -----------------------------------------------------------------------------------------

bool CBandMgr::OpenLineLocked() {
    if (m_lineApp == 0) {
        uint32_t devices = 0;
        const int32_t initialised = plat::lineInitializeEx(
            &m_lineApp, CMobilePhoneMgr::GetAppInstance(),
            [this](const plat::LineMessage& message) { OnLineMessage(message); }, &devices);
        if (initialised != 0) {
            TraceLog(kTraceError, L"CBandMgr: lineInitializeEx fallo (0x%08X)",
                     static_cast<uint32_t>(initialised));
            m_lineApp = 0;
            return false;
        }
    }
    const int32_t opened =
        plat::lineOpen(m_lineApp, CMobilePhoneMgr::kLineDevice, &m_line, CMobilePhoneMgr::kLineApiVersion,
                       CMobilePhoneMgr::kLinePrivilegeNone);
    if (opened != 0) {
        TraceLog(kTraceError, L"CBandMgr: lineOpen fallo (0x%08X)", static_cast<uint32_t>(opened));
        m_line = 0;
        return false;
    }
    return true;
}

void CBandMgr::ArmReplyLocked() {
    m_replyDeadline = plat::Clock::Get().MonotonicMs() + kReplyTimeoutMs;
    m_watchdogWake.Set();
}

void CBandMgr::ResetRadio() {
    CMobilePhoneMgr::s_registrationRetried = 0;
    uint64_t serial = 0;
    bool opened = false;
    {
        std::lock_guard lock(m_lineLock);
        if (m_phase.load() != kPhaseIdle)
            return;
        m_phase = kPhaseFirst;
        serial = ++m_cycleSerial;
        // The phone manager keeps its refreshes off the line while the radio goes down and up.
        if (CMobilePhoneMgr* phone = Phone())
            phone->SetOperationInProgress(1);
        opened = OpenLineLocked();
    }
    if (!opened) {
        EndCycle(serial);
        return;
    }
    RequestUnregisterOrMinimum(serial);
}

void CBandMgr::RequestUnregisterOrMinimum(uint64_t serial) {
    {
        std::lock_guard lock(m_lineLock);
        if (serial != m_cycleSerial)
            return;
        uint32_t registration = 0;
        const bool read = plat::lineGetRegisterStatus(m_line, &registration) == 0;
        int32_t requested = 0;
        if (read && registration >= kRegisteredFirst && registration <= kRegisteredLast)
            requested = m_unregisterRequest = plat::lineUnregister(m_line);
        else
            requested = m_minimumRequest = plat::lineSetEquipmentState(m_line, plat::kEquipStateMinimum);
        if (requested > 0) {
            ArmReplyLocked();
            return;
        }
    }
    EndCycle(serial);
}

void CBandMgr::RequestOnLine(uint64_t serial, int32_t CBandMgr::*kept, int32_t (*request)(plat::HLine)) {
    {
        std::lock_guard lock(m_lineLock);
        if (serial != m_cycleSerial)
            return;
        this->*kept = request(m_line);
        if (this->*kept > 0) {
            ArmReplyLocked();
            return;
        }
    }
    EndCycle(serial);
}

void CBandMgr::RequestMinimum(uint64_t serial) {
    RequestOnLine(serial, &CBandMgr::m_minimumRequest, [](plat::HLine line) {
        return plat::lineSetEquipmentState(line, plat::kEquipStateMinimum);
    });
}

void CBandMgr::RequestFull(uint64_t serial) {
    RequestOnLine(serial, &CBandMgr::m_fullRequest,
                  [](plat::HLine line) { return plat::lineSetEquipmentState(line, plat::kEquipStateFull); });
}

void CBandMgr::RequestRegistration(uint64_t serial) {
    RequestOnLine(serial, &CBandMgr::m_registerRequest,
                  [](plat::HLine line) { return plat::lineRegister(line, plat::kLineRegisterAutomatic); });
}

bool CBandMgr::ReleaseLine(uint64_t serial) {
    plat::HLineApp app = 0;
    plat::HLine line = 0;
    {
        std::lock_guard lock(m_lineLock);
        if (serial != m_cycleSerial)
            return false;
        app = std::exchange(m_lineApp, 0);
        line = std::exchange(m_line, 0);
    }
    CloseRadioLine(app, line, L"CBandMgr");
    return true;
}

void CBandMgr::EndCycle(uint64_t serial) {
    plat::HLineApp app = 0;
    plat::HLine line = 0;
    {
        std::lock_guard lock(m_lineLock);
        if (serial != m_cycleSerial)
            return;
        ++m_cycleSerial;
        m_phase = kPhaseIdle;
        m_minimumRequest = m_fullRequest = m_registerRequest = m_unregisterRequest = 0;
        m_replyDeadline = plat::kNoDeadline;
        app = std::exchange(m_lineApp, 0);
        line = std::exchange(m_line, 0);
    }
    CloseRadioLine(app, line, L"CBandMgr");
    CMobilePhoneMgr::s_registrationRetried = 0;
    m_watchdogWake.Set();
    CMobilePhoneMgr* phone = Phone();
    if (phone != nullptr)
        phone->SetOperationInProgress(0);
    CRadioCycleGate::Get().Release(CRadioCycleGate::Owner::Band);
    if (phone != nullptr && !m_closing)
        phone->RefreshStatus(true);
}

// ---- Line replies --------------------------------------------------------------------------------------

CBandMgr::MatchedReply CBandMgr::MatchReply(int32_t requestId) {
    std::lock_guard lock(m_lineLock);
    const Reply reply =
        TakeRadioReply(requestId, m_unregisterRequest, m_minimumRequest, m_fullRequest, m_registerRequest);
    return reply == Reply::None ? MatchedReply{} : MatchedReply{reply, m_cycleSerial};
}

void CBandMgr::OnLineMessage(const plat::LineMessage& message) {
    if (message.message != plat::kLineReply || m_closing)
        return;
    const MatchedReply matched = MatchReply(static_cast<int32_t>(message.param1));
    switch (matched.reply) {
    case Reply::Unregister:
        RequestMinimum(matched.serial);
        break;
    case Reply::Minimum:
        OnMinimumReply(matched.serial);
        break;
    case Reply::Full:
        OnFullReply(matched.serial);
        break;
    case Reply::Register:
        OnRegisterReply(message.param2 == 0, matched.serial);
        break;
    case Reply::None:
        break;
    }
}

void CBandMgr::OnMinimumReply(uint64_t serial) {
    // A line of its own for the way up.
    if (!ReleaseLine(serial))
        return;
    bool opened = false;
    {
        std::lock_guard lock(m_lineLock);
        if (serial != m_cycleSerial)
            return;
        opened = OpenLineLocked();
    }
    if (!opened) {
        EndCycle(serial);
        return;
    }
    RequestFull(serial);
}

void CBandMgr::OnFullReply(uint64_t serial) {
    UnlockSimIfWaiting();
    RequestRegistration(serial);
}

void CBandMgr::OnRegisterReply(bool succeeded, uint64_t serial) {
    if (!succeeded && CMobilePhoneMgr::s_registrationRetried.exchange(1) == 0) {
        RequestRegistration(serial);
        return;
    }
    CMobilePhoneMgr::s_registrationRetried = 0;
    if (!ReleaseLine(serial))
        return;
    UnlockSimIfWaiting();
    CMobilePhoneMgr* phone = Phone();
    const bool secondCycle = m_phase.load() == kPhaseFirst && ReadOpMode() == kBand3G && phone != nullptr &&
                             phone->GetPlatformGeneration() == CMobilePhoneMgr::kGenerationSix;
    if (!secondCycle) {
        EndCycle(serial);
        return;
    }
    bool requested = false;
    {
        std::lock_guard lock(m_lineLock);
        if (serial != m_cycleSerial)
            return;
        m_phase = kPhaseSecond;
        if (OpenLineLocked()) {
            m_unregisterRequest = plat::lineUnregister(m_line);
            requested = m_unregisterRequest > 0;
            if (requested)
                ArmReplyLocked();
        }
    }
    if (!requested)
        EndCycle(serial);
}

void CBandMgr::UnlockSimIfWaiting() {
    // The phone manager's own codes: a PIN the SIM refused is never sent again.
    if (CMobilePhoneMgr* phone = Phone())
        phone->UnlockSimIfWaiting();
}

// ---- Reply time-outs -----------------------------------------------------------------------------------

void CBandMgr::WatchdogLoop() {
    plat::Clock& clock = plat::Clock::Get();
    while (!m_closing) {
        uint64_t deadline = plat::kNoDeadline;
        uint64_t serial = 0;
        {
            std::lock_guard lock(m_lineLock);
            deadline = m_replyDeadline;
            serial = m_cycleSerial;
        }
        uint32_t waitMs = plat::kInfinite;
        if (deadline != plat::kNoDeadline) {
            const uint64_t now = clock.MonotonicMs();
            waitMs = deadline > now
                         ? static_cast<uint32_t>(std::min<uint64_t>(deadline - now, plat::kInfinite - 1))
                         : 0;
        }
        if (waitMs != 0 && m_watchdogWake.Wait(waitMs) == plat::WaitResult::Cancelled)
            return;
        if (m_closing)
            return;
        bool expired = false;
        {
            std::lock_guard lock(m_lineLock);
            expired = serial == m_cycleSerial && m_phase.load() != kPhaseIdle &&
                      m_replyDeadline != plat::kNoDeadline && clock.MonotonicMs() >= m_replyDeadline;
        }
        if (expired) {
            TraceLog(kTraceError, L"CBandMgr: la respuesta de la linea no llego; se termina el reinicio");
            EndCycle(serial);
        }
    }
}

void CBandMgr::StopWatchdog() {
    m_closing = true;
    m_watchdogWake.Set();
    if (m_watchdog.IsStarted())
        m_watchdog.Join();
}
