// CMobilePhoneMgr: the radio read and switched over the telephony line (each switch a chain of line
// replies on the telephony's thread), the SIM unlock, external power, the vibrator and time limits.
#include "managers/MobilePhoneMgr.h"

#include <cstring>

#include "foundation/AppHooks.h"
#include "foundation/StateBroker.h"
#include "foundation/TraceLog.h"
#include "managers/PhoneMgrHooks.h"
#include "managers/RadioCycleGate.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/device/PhoneState.h"
#include "platform/device/Power.h"

namespace {

constexpr const wchar_t* kPhoneStateKey = L"System\\State\\Phone";
constexpr const wchar_t* kPhoneStateValue = L"Status";
constexpr const wchar_t* kBatteryStateKey = L"System\\State\\Battery";
constexpr const wchar_t* kBatteryStateValue = L"Main";
// The registration states that need an unregistration before the radio goes off.
constexpr uint32_t kRegisteredFirst = 5; // home
constexpr uint32_t kRegisteredLast = 8;  // roaming, digital, analogue
constexpr uint32_t kMinorVersionSix = 2;

std::atomic<CMobilePhoneMgr*> s_instance{nullptr};

std::wstring T(const wchar_t* key) {
    return AppHooks::GetText(key);
}

bool Succeeded(uintptr_t result) {
    return result == 0;
}

} // namespace

std::atomic<int> CMobilePhoneMgr::s_registrationRetried{0};
std::atomic<uintptr_t> CMobilePhoneMgr::s_appInstance{0};

CMobilePhoneMgr::CMobilePhoneMgr() : CMgr(kIdPhone), m_deviceModel(T(L"UNKNOWN")) {
    s_instance = this;
    m_sim.Load();
}

CMobilePhoneMgr::~CMobilePhoneMgr() {
    m_closing = true;
    // Deliveries first: a broker event refreshes, which posts to the worker.
    CStateBroker* broker = m_broker.exchange(nullptr);
    if (broker != nullptr && broker == CStateBroker::GetInstance())
        broker->RemoveListener(this);
    for (auto* registration : {&m_phoneRegistration, &m_batteryRegistration})
        if (const plat::RegNotifyHandle handle = registration->exchange(0); handle != 0)
            if (plat::RegistryCloseNotification(handle) != 0)
                TraceLog(kTraceWarning, L"CMobilePhoneMgr: no se pudo cerrar una notificacion");
    Stop();
    // Waits for a line reply being delivered: after this no callback touches the manager.
    ReleaseAnyLine();
    CRadioCycleGate::Get().Release(CRadioCycleGate::Owner::Phone);
    CMobilePhoneMgr* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

CMobilePhoneMgr* CMobilePhoneMgr::GetInstance() {
    return s_instance.load();
}

// ---- Start-up ------------------------------------------------------------------------------------------

void CMobilePhoneMgr::Initialize() {
    if (CStateBroker* broker = CStateBroker::GetInstance()) {
        broker->AddListener(this);
        m_broker = broker;
        plat::RegNotifyHandle phone = 0;
        if (broker->Register(plat::RegRoot::HKLM, kPhoneStateKey, kPhoneStateValue, kPhoneStatusMask,
                             phone) == 0)
            m_phoneRegistration = phone;
        plat::RegNotifyHandle battery = 0;
        if (broker->Register(plat::RegRoot::HKLM, kBatteryStateKey, kBatteryStateValue, kBatteryMainMask,
                             battery) == 0)
            m_batteryRegistration = battery;
    } else {
        TraceLog(kTraceWarning, L"CMobilePhoneMgr::Initialize: sin broker de estados");
    }
    CheckExternalPower();
    ReadDeviceModel();
    ReadPlatformGeneration();
    CheckSim();
}

void CMobilePhoneMgr::ReadDeviceModel() {
    std::wstring text;
    std::wstring model = T(L"UNKNOWN");
    if (plat::SystemParametersInfoOemInfo(&text)) {
        // The text had a buffer of 100 bytes of UTF-16, the terminator included.
        constexpr size_t kMaxChars = kOemInfoBytes / 2 - 1;
        model = text.substr(0, kMaxChars);
    }
    std::lock_guard lock(m_modelLock);
    m_deviceModel = std::move(model);
}

void CMobilePhoneMgr::ReadPlatformGeneration() {
    uint32_t major = 0;
    uint32_t minor = 0;
    if (!plat::GetVersionEx(&major, &minor)) {
        m_generation = kGenerationUnknown;
        return;
    }
    m_generation = minor >= kMinorVersionSix ? kGenerationSix : kGenerationFive;
}

void CMobilePhoneMgr::CheckSim() {
    // An accepted PIN at start-up also switches the radio on; the line replies never do.
    if (m_sim.UnlockIfWaiting() == CSimUnlocker::Outcome::Accepted)
        SetRadio(kPendingOn);
}

CSimUnlocker::Outcome CMobilePhoneMgr::UnlockSimIfWaiting() {
    return m_sim.UnlockIfWaiting();
}

std::wstring CMobilePhoneMgr::GetDeviceModel() const {
    std::lock_guard lock(m_modelLock);
    return m_deviceModel;
}

// ---- Names, codes, vibrator ----------------------------------------------------------------------------

std::wstring CMobilePhoneMgr::GetName() {
    return T(L"EVENT_LOG_MGR_PHONE_NAME");
}

std::wstring CMobilePhoneMgr::GetStatusName(int status) {
    return T(status == kStatusOn ? L"EVENT_LOG_MGR_PHONE_STATUS_ON" : L"EVENT_LOG_MGR_PHONE_STATUS_OFF");
}

bool CMobilePhoneMgr::SetPin(const wchar_t* code) {
    return code != nullptr && m_sim.SetPin(code);
}

bool CMobilePhoneMgr::SetPin2(const wchar_t* code) {
    return code != nullptr && m_sim.SetPin2(code);
}

void CMobilePhoneMgr::Vibrate(int milliseconds) {
    if (!plat::NLedSetDevice(plat::kLedVibrator, plat::kLedOn)) {
        TraceLog(kTraceError, L"CMobilePhoneMgr::Vibrate: no se pudo encender el vibrador");
        return;
    }
    if (milliseconds > 0)
        plat::Sleep(static_cast<uint32_t>(milliseconds));
    if (!plat::NLedSetDevice(plat::kLedVibrator, plat::kLedOff))
        TraceLog(kTraceError, L"CMobilePhoneMgr::Vibrate: no se pudo apagar el vibrador");
}

void CMobilePhoneMgr::CountEvent() {
    ++m_eventCounter;
}

// ---- External power and the broker ---------------------------------------------------------------------

void CMobilePhoneMgr::CheckExternalPower() {
    plat::SystemPowerStatus power;
    if (!plat::GetSystemPowerStatusEx2(&power, true)) {
        TraceLog(kTraceWarning, L"CMobilePhoneMgr: estado de la alimentacion ilegible");
        return;
    }
    const int onExternal = power.acLineStatus == plat::kAcLineOnline ? 1 : 0;
    // Exchanged, so two threads seeing the same change fire it once.
    if (m_onExternalPower.exchange(onExternal) != onExternal)
        FireStatusChanged(kReasonLocation);
}

void CMobilePhoneMgr::OnBrokerEvent(const uint8_t* packet) {
    if (packet == nullptr || m_closing)
        return;
    plat::RegNotifyHandle handle = 0;
    std::memcpy(&handle, packet, sizeof(handle));
    if (handle == 0)
        return;
    if (handle == m_phoneRegistration.load())
        RefreshStatus(true);
    else if (handle == m_batteryRegistration.load())
        CheckExternalPower();
}

// ---- Reading the radio ---------------------------------------------------------------------------------

void CMobilePhoneMgr::RefreshStatus(bool force) {
    RefreshStatusChild();
    if (force)
        FireStatusChanged(kReasonRefresh);
}

void CMobilePhoneMgr::RefreshStatusChild() {
    // The device is read on the worker; the change is fired from there.
    PostCommandUnique(kCommandRefresh, plat::kInfinite, CommandBlock{0, 0, 0, 0});
}

void CMobilePhoneMgr::HandleCommand(int command, int) {
    if (command == kCommandRefresh)
        RefreshGSMStatus(s_appInstance.load());
}

int CMobilePhoneMgr::GetGSMStatus(uintptr_t instance) {
    if (m_pending.load() != kPendingNone)
        return kStatusOn;
    // A line application of its own: a switch's line is never shared with a read.
    plat::HLineApp app = 0;
    uint32_t devices = 0;
    if (plat::lineInitializeEx(&app, instance, {}, &devices) != 0) {
        if (app != 0 && plat::lineShutdown(app) != 0)
            TraceLog(kTraceWarning, L"CMobilePhoneMgr::GetGSMStatus: lineShutdown fallo");
        return kStatusNoTelephony;
    }
    plat::HLine line = 0;
    const int32_t opened = plat::lineOpen(app, kLineDevice, &line, kLineApiVersion, kLinePrivilegeNone);
    int result = kStatusOff;
    if (opened != 0) {
        result = static_cast<uint32_t>(opened) == kLineErrRadioOff ? kStatusOff : kStatusLineUnavailable;
    } else {
        uint32_t equipment = 0;
        uint32_t radioSupport = 0;
        if (plat::lineGetEquipmentState(line, &equipment, &radioSupport) != 0)
            TraceLog(kTraceWarning, L"CMobilePhoneMgr::GetGSMStatus: estado del equipo ilegible");
        else if (radioSupport == static_cast<uint32_t>(plat::kRadioSupportOn))
            result = kStatusOn;
    }
    if (line != 0 && plat::lineClose(line) != 0)
        TraceLog(kTraceWarning, L"CMobilePhoneMgr::GetGSMStatus: lineClose fallo");
    if (plat::lineShutdown(app) != 0)
        TraceLog(kTraceWarning, L"CMobilePhoneMgr::GetGSMStatus: lineShutdown fallo");
    return result;
}

void CMobilePhoneMgr::RefreshGSMStatus(uintptr_t instance) {
    if (IsOperationInProgress())
        return;
    int result = GetGSMStatus(instance);
    if (result == kStatusNoTelephony) {
        // Compared before it is raised: four failures in a row are retried, the fifth is not.
        if (m_telephonyErrors.fetch_add(1) >= kTelephonyRetries) {
            result = kStatusUnreadable;
        } else {
            // A sleep cut short means the worker is stopping: nothing more to do.
            if (!plat::Sleep(kTelephonyRetryDelayMs))
                return;
            PostCommandUnique(kCommandRefresh, plat::kInfinite, CommandBlock{0, 0, 0, 0});
        }
    } else {
        m_telephonyErrors = 0;
    }
    StoreRefreshedStatus(result);
}

void CMobilePhoneMgr::StoreRefreshedStatus(int result) {
    const int previous = GetStatus();
    if (result == previous)
        return;
    const std::wstring name = GetName();
    const std::wstring resume = plat::FormatN(kShortTextMaxChars, T(L"EVENT_LOG_MGR_CHANGED_STATUS_RESUME"),
                                              name, GetStatusName(result));
    const std::wstring description =
        plat::FormatN(kLongTextMaxChars, T(L"EVENT_LOG_MGR_CHANGED_STATUS_DESCRIPTION"), name,
                      GetStatusName(previous), GetStatusName(result));
    AppHooks::AddEvent(GetId(), kSeverityDebug, resume, description);
    SetStatusValue(result);
    // A radio back on (by a time limit, say) is no longer the user's manual off: location changes count.
    if (result == kStatusOn)
        m_manualOff = 0;
    FireStatusChanged(kReasonOther);
}

// ---- Change requests -----------------------------------------------------------------------------------

int CMobilePhoneMgr::EffectiveStatus() const {
    switch (m_pending.load()) {
    case kPendingOn:
        return kStatusOn;
    case kPendingOff:
        return kStatusOff;
    default:
        return GetStatus();
    }
}

void CMobilePhoneMgr::ForceStatusChild(int newStatus, int) {
    // A band reset takes the radio down and up: the request is judged once that cycle is over.
    if (!CRadioCycleGate::Get().Acquire(CRadioCycleGate::Owner::Phone, m_closing, GetId()))
        return;
    // The held status may be stale (a switch just ended, its refresh still queued): a switch under way
    // is judged by its target, anything else by the radio itself.
    int current = EffectiveStatus();
    if (m_pending.load() == kPendingNone)
        current = GetGSMStatus(s_appInstance.load());
    if (newStatus == kRequestOn) {
        if (current != kStatusOn)
            SetRadio(kPendingOn);
    } else if (current == kStatusOn) {
        CPhoneMgrHooks::ClearManualBand();
        ClearTimeLimitNotification();
        SetRadio(kPendingOff);
    }
    ReleaseRadioCycleIfIdle();
}

void CMobilePhoneMgr::ReleaseRadioCycleIfIdle() {
    if (m_pending.load() == kPendingNone)
        CRadioCycleGate::Get().Release(CRadioCycleGate::Owner::Phone);
}

void CMobilePhoneMgr::SwitchOn() {
    ForceStatus(kRequestOn, 0, 0, 0);
}

void CMobilePhoneMgr::Toggle(int limitMinutes) {
    if (EffectiveStatus() == kStatusOn)
        ForceStatus(kRequestOff, limitMinutes, kRequestOn, 0);
    else
        ForceStatus(kRequestOn, limitMinutes, kRequestOff, 0);
}

void CMobilePhoneMgr::ProcessTimerNotification(int) {
    // The value is not used: the radio goes to the opposite of its state, with no new limit.
    Toggle(0);
}

void CMobilePhoneMgr::SetOperationInProgress(int flag) {
    m_operationInProgress = flag;
}

int CMobilePhoneMgr::IsOperationInProgress() {
    return m_operationInProgress.load();
}

// ---- Switching -----------------------------------------------------------------------------------------

bool CMobilePhoneMgr::OpenSwitchLineLocked() {
    if (m_lineApp == 0) {
        uint32_t devices = 0;
        const int32_t initialised = plat::lineInitializeEx(
            &m_lineApp, s_appInstance.load(),
            [this](const plat::LineMessage& message) { OnLineMessage(message); }, &devices);
        if (initialised != 0) {
            TraceLog(kTraceError, L"CMobilePhoneMgr::SetRadio: lineInitializeEx fallo (0x%08X)",
                     static_cast<uint32_t>(initialised));
            return false;
        }
    }
    // Opened anew: a reply still due on the old line belongs to a switch that is over.
    if (m_line != 0 && plat::lineClose(m_line) != 0)
        TraceLog(kTraceWarning, L"CMobilePhoneMgr::SetRadio: lineClose fallo");
    m_line = 0;
    const int32_t opened =
        plat::lineOpen(m_lineApp, kLineDevice, &m_line, kLineApiVersion, kLinePrivilegeNone);
    if (opened != 0) {
        TraceLog(kTraceError, L"CMobilePhoneMgr::SetRadio: lineOpen fallo (0x%08X)",
                 static_cast<uint32_t>(opened));
        m_line = 0;
        return false;
    }
    return true;
}

void CMobilePhoneMgr::SetRadio(int on) {
    if (!CRadioCycleGate::Get().Acquire(CRadioCycleGate::Owner::Phone, m_closing, GetId()))
        return;
    uint64_t serial = 0;
    bool requested = false;
    {
        std::lock_guard lock(m_lineLock);
        serial = ++m_switchSerial;
        m_pending = on;
        SetOperationInProgress(1);
        s_registrationRetried = 0;
        m_minimumRequest = m_fullRequest = m_registerRequest = m_unregisterRequest = 0;
        if (OpenSwitchLineLocked()) {
            if (on) {
                m_fullRequest = plat::lineSetEquipmentState(m_line, plat::kEquipStateFull);
                requested = m_fullRequest > 0;
            } else {
                uint32_t registration = 0;
                const bool read = plat::lineGetRegisterStatus(m_line, &registration) == 0;
                if (read && registration >= kRegisteredFirst && registration <= kRegisteredLast) {
                    m_unregisterRequest = plat::lineUnregister(m_line);
                    requested = m_unregisterRequest > 0;
                } else {
                    m_minimumRequest = plat::lineSetEquipmentState(m_line, plat::kEquipStateMinimum);
                    requested = m_minimumRequest > 0;
                }
            }
        }
    }
    if (!requested)
        AbortSwitch(serial);
}

void CMobilePhoneMgr::RequestMinimum(uint64_t serial) {
    {
        std::lock_guard lock(m_lineLock);
        if (serial != m_switchSerial)
            return;
        m_minimumRequest = plat::lineSetEquipmentState(m_line, plat::kEquipStateMinimum);
        if (m_minimumRequest > 0)
            return;
    }
    AbortSwitch(serial);
}

void CMobilePhoneMgr::RequestRegistration(uint64_t serial) {
    {
        std::lock_guard lock(m_lineLock);
        if (serial != m_switchSerial)
            return;
        m_registerRequest = plat::lineRegister(m_line, plat::kLineRegisterAutomatic);
        if (m_registerRequest > 0)
            return;
    }
    AbortSwitch(serial);
}

bool CMobilePhoneMgr::ReleaseSwitchLine(uint64_t serial) {
    plat::HLineApp app = 0;
    plat::HLine line = 0;
    {
        std::lock_guard lock(m_lineLock);
        if (serial != m_switchSerial)
            return false;
        app = std::exchange(m_lineApp, 0);
        line = std::exchange(m_line, 0);
    }
    CloseRadioLine(app, line, L"CMobilePhoneMgr");
    return true;
}

void CMobilePhoneMgr::ReleaseAnyLine() {
    uint64_t serial = 0;
    {
        std::lock_guard lock(m_lineLock);
        serial = m_switchSerial;
    }
    // No SetRadio runs any more (the worker has stopped), so the serial cannot move on.
    ReleaseSwitchLine(serial);
}

bool CMobilePhoneMgr::EndSwitch(uint64_t serial) {
    {
        std::lock_guard lock(m_lineLock);
        if (serial != m_switchSerial)
            return false;
        m_pending = kPendingNone;
        SetOperationInProgress(0);
    }
    CRadioCycleGate::Get().Release(CRadioCycleGate::Owner::Phone);
    return true;
}

void CMobilePhoneMgr::AbortSwitch(uint64_t serial) {
    TraceLog(kTraceError, L"CMobilePhoneMgr: el cambio de la radio no se pudo completar");
    ReleaseSwitchLine(serial);
    if (EndSwitch(serial) && !m_closing)
        RefreshStatus(true);
}

// ---- Line replies --------------------------------------------------------------------------------------

CMobilePhoneMgr::MatchedReply CMobilePhoneMgr::MatchReply(int32_t requestId) {
    std::lock_guard lock(m_lineLock);
    const Reply reply =
        TakeRadioReply(requestId, m_unregisterRequest, m_minimumRequest, m_fullRequest, m_registerRequest);
    return reply == Reply::None ? MatchedReply{} : MatchedReply{reply, m_switchSerial};
}

void CMobilePhoneMgr::OnLineMessage(const plat::LineMessage& message) {
    if (message.message != plat::kLineReply || m_closing)
        return;
    const MatchedReply matched = MatchReply(static_cast<int32_t>(message.param1));
    const bool succeeded = Succeeded(message.param2);
    switch (matched.reply) {
    case Reply::Unregister:
        OnUnregisterReply(succeeded, matched.serial);
        break;
    case Reply::Minimum:
        OnMinimumReply(matched.serial);
        break;
    case Reply::Full:
        OnFullReply(matched.serial);
        break;
    case Reply::Register:
        OnRegisterReply(succeeded, matched.serial);
        break;
    case Reply::None:
        break;
    }
}

void CMobilePhoneMgr::OnUnregisterReply(bool succeeded, uint64_t serial) {
    // Off the network the current location means nothing; a failed unregistration goes on all the same.
    if (succeeded)
        CPhoneMgrHooks::ClearLocationKey();
    RequestMinimum(serial);
}

void CMobilePhoneMgr::OnMinimumReply(uint64_t serial) {
    if (!ReleaseSwitchLine(serial) || !EndSwitch(serial))
        return;
    RefreshStatus(true);
    FireStatusChanged(kReasonOther);
}

void CMobilePhoneMgr::OnFullReply(uint64_t serial) {
    // The radio is on: only the PIN is given here, the radio is not switched again.
    UnlockSimIfWaiting();
    RequestRegistration(serial);
}

void CMobilePhoneMgr::OnRegisterReply(bool succeeded, uint64_t serial) {
    if (!succeeded && s_registrationRetried.exchange(1) == 0) {
        RequestRegistration(serial);
        return;
    }
    s_registrationRetried = 0;
    if (!ReleaseSwitchLine(serial))
        return;
    UnlockSimIfWaiting();
    if (!EndSwitch(serial))
        return;
    // The refresh only queues the read: the line is read on the worker, never on this thread.
    RefreshStatus(true);
}
