// The main window's Test menu: levels and locations set by hand, the restart, an event-log burst, test
// messages and device changes, and reports of memory and location counters.
#include "shell/WindowMain.h"

#include <cstdint>
#include <string>
#include <vector>

#include "data/DB.h"
#include "data/StrPlace.h"
#include "data/TablePlaces.h"
#include "dialogs/ValueDialogs.h"
#include "foundation/AppHooks.h"
#include "foundation/EventLogMgr.h"
#include "foundation/Mgr.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Stopwatch.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "managers/BacklightMgr.h"
#include "managers/BeamMgr.h"
#include "managers/CallForwardMgr.h"
#include "managers/MessageMgr.h"
#include "managers/SpeakerMgr.h"
#include "platform/core/Clock.h"
#include "platform/core/Process.h"
#include "platform/device/BacklightDriver.h"
#include "platform/device/SoundSettings.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Windowing.h"
#include "schedule/PeriodActions.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngine.h"
#include "shell/App.h"

using namespace plat::ui;

namespace {

constexpr int kLowestLevel = 0;
constexpr int kLevelStep = 5;
constexpr int kFullLevel = 100;
constexpr std::size_t kRingTonePathChars = 259; // 260 with the terminating zero

// A level one step lower; below empty it starts again full.
int LevelBelow(int level) {
    const int lower = level - kLevelStep;
    return lower < kLowestLevel ? kFullLevel : lower;
}

int ReadUserDWORD(const wchar_t* key, const wchar_t* value) {
    uint32_t number = 0;
    plat::RegistryGetDWORD(plat::RegRoot::HKCU, key, value, number);
    return static_cast<int>(number);
}

} // namespace

LRESULT CWindowMain::OnTestDecBattery() {
    if (CRilMgr* location = CRilMgr::GetInstance()) {
        location->SetBatteryPercent(LevelBelow(location->GetBatteryPercent()));
        InvalidateIndicator(static_cast<int>(CRilMgr::Indicator::Battery));
    }
    return 0;
}

LRESULT CWindowMain::OnTestDecSignal() {
    if (CRilMgr* location = CRilMgr::GetInstance()) {
        location->SetSignalPercent(LevelBelow(location->GetSignalPercent()));
        InvalidateIndicator(static_cast<int>(CRilMgr::Indicator::Signal));
    }
    return 0;
}

LRESULT CWindowMain::OnTestChangeLocation1() {
    if (CRilMgr* location = CRilMgr::GetInstance())
        location->OnLocation(1, 1);
    InvalidateRect(m_hwnd, nullptr, true);
    UpdateWindow(m_hwnd);
    return 0;
}

LRESULT CWindowMain::OnTestChangeLocation2() {
    if (CRilMgr* location = CRilMgr::GetInstance()) {
        location->OnLocation(2, 2);
        location->FireStatusChanged(1);
    }
    return 0;
}

LRESULT CWindowMain::OnTestLocation() {
    if (CRilMgr* location = CRilMgr::GetInstance()) {
        location->SetCellId(1);
        location->SetLac(1);
        location->FireStatusChanged(1);
    }
    return 0;
}

LRESULT CWindowMain::OnTestRestart() {
    RequestRestart();
    return 0;
}

LRESULT CWindowMain::OnTestRIC() {
    // The connections manager has no idle notifications of its own to withdraw yet.
    for (int i = 0; i < kBurstEvents; ++i) {
        const std::wstring text = std::to_wstring(i);
        CEventLogMgr::AddEvent(0, 0, text, text);
        plat::Clock::Get().Sleep(kBurstPauseMs);
    }
    VornUtils::TextBox(m_hwnd, L"End");
    return 0;
}

LRESULT CWindowMain::OnSendMailTest() {
    CValueDialogs::Message mail;
    if (CValueDialogs::Open(m_hwnd, mail) != 1)
        return 0;
    if (CMessageMgr* messages = CMessageMgr::GetInstance()) {
        const int account =
            static_cast<int>(CRegistrySettings::GetInstance()->GetDWORD(Settings::kMailProvider));
        messages->SendMail(mail.to, mail.subject, mail.text, account);
    }
    return 0;
}

LRESULT CWindowMain::OnSendSmsTest() {
    CValueDialogs::Message sms;
    sms.isSms = true;
    if (CValueDialogs::Open(m_hwnd, sms) != 1)
        return 0;
    if (CMessageMgr* messages = CMessageMgr::GetInstance())
        messages->SendSms(sms.to, sms.text);
    return 0;
}

LRESULT CWindowMain::OnTestProviders() {
    CMessageMgr* messages = CMessageMgr::GetInstance();
    if (messages == nullptr)
        return 0;
    std::vector<std::wstring> accounts;
    messages->GetMailAccounts(accounts);
    for (const std::wstring& account : accounts)
        VornUtils::TextBox(m_hwnd, L"%s", account);
    return 0;
}

LRESULT CWindowMain::OnBeam(int on) {
    if (CBeamMgr* beam = CBeamMgr::GetInstance())
        beam->ForceStatus(on, 0, 0, 0);
    return 0;
}

LRESULT CWindowMain::OnCallForwarding(int on) {
    CCallForwardMgr* forwarding = CCallForwardMgr::GetInstance();
    if (on == 0) {
        if (forwarding != nullptr)
            forwarding->RequestForward(0, L"", 0);
        return 0;
    }
    CValueDialogs::CallForward number;
    if (CValueDialogs::Open(m_hwnd, number) == 1 && forwarding != nullptr)
        forwarding->RequestForward(1, number.number, 0);
    return 0;
}

LRESULT CWindowMain::OnRingerVolume(int level) {
    if (CSpeakerMgr* ringer = CSpeakerMgr::GetInstance()) {
        ringer->SetVolume(level);
        ringer->ForceStatus(CSpeakerMgr::kStatusOn, 0, 0, 0);
    }
    return 0;
}

LRESULT CWindowMain::OnBacklight() {
    CValueDialogs::Backlight levels;
    levels.acLevel = ReadUserDWORD(plat::kBacklightKey, plat::kBacklightAcValue);
    levels.batteryLevel = ReadUserDWORD(plat::kBacklightKey, plat::kBacklightBatteryValue);
    // Only a save applies the levels: a cancel keeps the phone as it was.
    if (CValueDialogs::Open(m_hwnd, levels) == 1)
        ApplyBacklightLevels(levels.batteryLevel, levels.acLevel);
    return 0;
}

void CWindowMain::ApplyBacklightLevels(int battery, int ac) {
    if (CBacklightMgr* backlight = CBacklightMgr::GetInstance())
        backlight->PostSetLevels(battery, ac);
}

LRESULT CWindowMain::OnTheme() {
    CValueDialogs::Theme theme;
    if (CValueDialogs::Open(m_hwnd, theme) != 1)
        return 0;
    if (CScheduleEngine* engine = CScheduleEngine::Existing())
        engine->GetPeriodActions().StartTodayThemeThread(theme.name);
    return 0;
}

LRESULT CWindowMain::OnRingTone() {
    CValueDialogs::RingTone tone;
    tone.volume = ReadUserDWORD(plat::kRingCategoryKey, plat::kRingVolumeValue);
    tone.filePath = plat::RingToneFile();
    plat::RegistryGetString(plat::RegRoot::HKCU, plat::kRingToneKey, plat::kRingToneScriptValue,
                            tone.ringScript);
    if (CValueDialogs::Open(m_hwnd, tone) != 1)
        return 0;
    plat::RegKey key;
    // The one-call write needs the key to exist.
    const bool written =
        plat::RegCreateKeyEx(plat::RegRoot::HKCU, plat::kRingCategoryKey, key) == plat::kErrorSuccess &&
        plat::RegCloseKey(key) == plat::kErrorSuccess &&
        plat::RegistrySetDWORD(plat::RegRoot::HKCU, plat::kRingCategoryKey, plat::kRingVolumeValue,
                               static_cast<uint32_t>(tone.volume)) == plat::kErrorSuccess;
    if (!written)
        TraceLog(kTraceError, L"CWindowMain::OnRingTone: no se pudo guardar el volumen");
    const std::wstring path = tone.filePath.substr(0, kRingTonePathChars);
    if (!plat::SndSetSound(plat::SoundEvent::RingLine1, {path, plat::SoundType::File, L""}))
        TraceLog(kTraceError, L"CWindowMain::OnRingTone: no se pudo cambiar el tono");
    if (!tone.ringScript.empty() &&
        plat::RegistrySetString(plat::RegRoot::HKCU, plat::kRingToneKey, plat::kRingToneScriptValue,
                                tone.ringScript) != plat::kErrorSuccess)
        TraceLog(kTraceError, L"CWindowMain::OnRingTone: no se pudo guardar el guion");
    return 0;
}

LRESULT CWindowMain::OnMemoryReport() {
    CStopwatch stopwatch;
    stopwatch.Start();
    const std::uint64_t bytes = plat::HeapBytesInUse();
    stopwatch.Stop();
    const double elapsedMs = static_cast<double>(stopwatch.GetElapsedSeconds()) * 1000.0;
    VornUtils::TextBox(m_hwnd, CTranslator::GetInstance()->GetText(L"MEMORY REPORT"), bytes, elapsedMs);
    return 0;
}

LRESULT CWindowMain::OnLocationReport() {
    CRilMgr* location = CRilMgr::GetInstance();
    if (location == nullptr)
        return 0;
    VornUtils::TextBox(m_hwnd, CTranslator::GetInstance()->GetText(L"LOCATION REPORT"),
                       location->GetCellTowerReplyCount(), location->GetLocationNotificationCount());
    return 0;
}

LRESULT CWindowMain::OnTestDumpPlaces() {
    if (CDB* db = CDB::GetInstance())
        db->GetPlaces()->DumpTable();
    return 0;
}

LRESULT CWindowMain::OnTestDeleteAllPlaces() {
    if (CDB* db = CDB::GetInstance())
        db->GetPlaces()->DeleteAll();
    return 0;
}

LRESULT CWindowMain::OnTestUpdatePlace() {
    if (CDB* db = CDB::GetInstance()) {
        CStrPlace place(L"Nombre modificado", L"Descripcion modificada", L"Mi imagen", 6);
        db->GetPlaces()->Update(place);
    }
    return 0;
}
