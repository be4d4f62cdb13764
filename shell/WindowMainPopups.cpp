// CWindowMain: the device buttons' option pop-ups with their time-limit step, the settings programs they
// start, the place pop-up and the place commands (new place, assign, lock, unlock, the settings sheet).
#include <memory>
#include <optional>
#include <vector>

#include "data/DB.h"
#include "data/StrLocation.h"
#include "data/StrPlace.h"
#include "data/TableLocation.h"
#include "data/TablePlaces.h"
#include "dialogs/ButtonOption.h"
#include "dialogs/ChoosePlaceDialog.h"
#include "dialogs/OptionDialog.h"
#include "dialogs/OptionDialogTimeLimit.h"
#include "dialogs/PlaceDialog.h"
#include "dialogs/ValueDialogs.h"
#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/Mgr.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "managers/MobilePhoneMgr.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/device/ProgramStart.h"
#include "platform/ui/Windowing.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngine.h"
#include "shell/MainWindowHooks.h"
#include "shell/MainWindowOptions.h"
#include "shell/WindowMain.h"
#include "windows/ButtonOwnCurrentLocation.h"

using namespace plat::ui;
namespace Options = MainWindowOptions;

struct CWindowMain::PopupOption {
    Options::Option option;
    std::wstring caption;
    CButtonOwnDrawImage* source; // the device button whose images and skin id it borrows; null: none
    const wchar_t* imageName;
};

namespace {

// The settings programs of the device pop-ups.
constexpr const wchar_t* kBluetoothApplet = L"ctlpnl.exe";
constexpr const wchar_t* kBluetoothAppletArguments = L"cplmain.cpl,23";
constexpr const wchar_t* kConnectionSettings = L"\\Windows\\connsettings.exe";
constexpr const wchar_t* kConnectionSettingsCaption = L"Connections";
constexpr const wchar_t* kWifiImage = L"wifi.png";

// The connections manager's worker command that connects (1) or disconnects (0).
constexpr int kConnectionsCommandConnect = 2;

// Said as it stands, untranslated, by the place lock.
constexpr const wchar_t* kPlaceNotFound = L"Place not found\u00a1";

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CMgr* ManagerOrTrace(int id, const wchar_t* device) {
    CMgr* manager = CMgr::GetMgr(id);
    if (manager == nullptr)
        TraceLog(kTraceWarning, L"CWindowMain: no hay gestor de %s", device);
    return manager;
}

// force (s, m, r) for a limit of m minutes, or (s, 0, 0) for none.
void ForceWithLimit(CMgr& manager, int status, int minutes) {
    if (minutes == 0)
        manager.ForceStatus(status, 0, 0, 0);
    else
        manager.ForceStatus(status, minutes, manager.GetStatus(), 0);
}

} // namespace

// ---- Pop-ups -----------------------------------------------------------------------------------------

CButtonOwnDrawImage* CWindowMain::FindButton(int commandId) const {
    for (CButtonOwnDrawImage* button : m_buttons)
        if (button != nullptr && button->GetId() == commandId)
            return button;
    return nullptr;
}

int CWindowMain::RunOptionPopup(const std::vector<PopupOption>& options, HWND control) {
    const HWND hwnd = GetHandle();
    COptionDialog popup(T(L"SELECT OPTION"), 0, 0, 0, 0, hwnd, this);
    for (const PopupOption& made : options) {
        auto option = std::make_unique<CButtonOption>(
            &popup, COptionDialog::kOptionWidth, COptionDialog::kOptionHeight, m_instance, made.imageName,
            made.caption.c_str(), made.option.id, true, true, COptionDialog::kOptionMargin);
        if (made.option.skinId.empty() && made.source != nullptr) {
            option->SetImageSource(made.source);
            option->SetStatus(made.option.id);
            option->SetConfigId(made.source->GetConfigId());
        } else {
            option->SetConfigId(std::wstring(made.option.skinId));
        }
        option->GetConfigFromXML();
        popup.AddOption(std::move(option));
    }
    EnableWindow(hwnd, false);
    // ShowModal enables the window again however the pop-up ends, made or not.
    const int result = popup.Create(m_instance, L"", SW_SHOW) ? popup.ShowModal() : COptionDialog::kCancelId;
    if (!IsWindowEnabled(hwnd))
        EnableWindow(hwnd, true);
    SetFocus(control);
    return result;
}

std::optional<int> CWindowMain::RunTimeLimit(HWND control) {
    const HWND hwnd = GetHandle();
    RECT client;
    GetClientRect(hwnd, client);
    COptionDialogTimeLimit popup(T(L"TIME LIMIT"), COptionDialogTimeLimit::DefaultX(client.width()),
                                 COptionDialogTimeLimit::kTop, COptionDialogTimeLimit::kSize,
                                 COptionDialogTimeLimit::kSize, hwnd, this);
    EnableWindow(hwnd, false);
    const int result = popup.Create(m_instance, L"", SW_SHOW) ? popup.ShowModal() : COptionDialog::kCancelId;
    if (!IsWindowEnabled(hwnd))
        EnableWindow(hwnd, true);
    SetFocus(control);
    switch (result) {
    case COptionDialog::kCancelId:
        return std::nullopt;
    case COptionDialogTimeLimit::kNoLimit:
        return 0;
    case COptionDialogTimeLimit::kCustomId:
        return popup.GetCustomMinutes();
    default:
        return result;
    }
}

namespace {

// The device options with their translated captions and their button's images.
template <class PopupOption>
std::vector<PopupOption> DeviceOptions(const std::vector<Options::Option>& options,
                                       CButtonOwnDrawImage* source, const wchar_t* imageName = nullptr) {
    std::vector<PopupOption> made;
    for (const Options::Option& option : options) {
        std::wstring caption = option.captionKey.empty() ? std::wstring(kConnectionSettingsCaption)
                                                         : T(std::wstring(option.captionKey).c_str());
        made.push_back({option, std::move(caption), option.skinId.empty() ? source : nullptr, imageName});
    }
    return made;
}

} // namespace

// ---- Devices -----------------------------------------------------------------------------------------

LRESULT CWindowMain::OnBluetoothButton(HWND control) {
    CMgr* manager = ManagerOrTrace(CMgr::kIdBluetooth, L"Bluetooth");
    if (manager == nullptr)
        return 0;
    const int choice = RunOptionPopup(
        DeviceOptions<PopupOption>(Options::Bluetooth(manager->GetStatus()), FindButton(kCommandBluetooth)),
        control);
    if (choice == Options::kSettings) {
        StartSettingsProgram(kBluetoothApplet, kBluetoothAppletArguments, L"ERROR APPLET BT");
    } else if (choice == 0) {
        manager->ForceStatus(0, 0, 0, 0);
    } else if (choice == 1 || choice == 2) {
        if (const auto minutes = RunTimeLimit(control))
            ForceWithLimit(*manager, choice, *minutes);
    }
    return 0;
}

LRESULT CWindowMain::OnSpeakerButton(HWND control) {
    CMgr* manager = ManagerOrTrace(CMgr::kIdRinger, L"sonido");
    if (manager == nullptr)
        return 0;
    const int choice = RunOptionPopup(
        DeviceOptions<PopupOption>(Options::Ringer(manager->GetStatus()), FindButton(kCommandRinger)),
        control);
    if (choice < 0 || choice > 2)
        return 0;
    const auto minutes = RunTimeLimit(control);
    if (!minutes)
        return 0;
    if (choice == 2) {
        CValueDialogs::SoundLevel level;
        if (CValueDialogs::Open(GetHandle(), level) == 1)
            CMainWindowHooks::SetRingerVolume(level.level);
    }
    ForceWithLimit(*manager, choice, *minutes);
    return 0;
}

LRESULT CWindowMain::OnWifiButton(HWND control) {
    CMgr* manager = ManagerOrTrace(CMgr::kIdWifi, L"Wi-Fi");
    if (manager == nullptr)
        return 0;
    const int choice = RunOptionPopup(
        DeviceOptions<PopupOption>(Options::Wifi(manager->GetStatus()), FindButton(kCommandWifi), kWifiImage),
        control);
    if (choice == Options::kSettings) {
        StartSettingsProgram(kConnectionSettings, L"", L"ERROR APPLET TAVREN");
    } else if (choice == 0 || choice == 1) {
        if (const auto minutes = RunTimeLimit(control))
            ForceWithLimit(*manager, choice, *minutes);
    }
    return 0;
}

LRESULT CWindowMain::OnBandButton(HWND control) {
    CMgr* manager = ManagerOrTrace(CMgr::kIdBand, L"banda");
    if (manager == nullptr)
        return 0;
    const int choice = RunOptionPopup(
        DeviceOptions<PopupOption>(Options::Band(manager->GetStatus()), FindButton(kCommandBand)), control);
    if (choice == 2) {
        const auto minutes = RunTimeLimit(control);
        if (!minutes)
            return 0;
        // The limit restores the band it had, not always 2G.
        ForceWithLimit(*manager, choice, *minutes);
        CMainWindowHooks::SetBandManualFlag(1);
    } else if (choice == 0 || choice == 1) {
        // Set around the force so that the location change the band reset causes is not acted on.
        CMainWindowHooks::SetBandManualFlag(1);
        manager->ForceStatus(choice, 0, 0, 0);
        CMainWindowHooks::SetBandManualFlag(0);
    }
    return 0;
}

LRESULT CWindowMain::OnConnectionsButton(HWND control) {
    CMgr* manager = ManagerOrTrace(CMgr::kIdConnections, L"conexiones");
    if (manager == nullptr)
        return 0;
    const int choice = RunOptionPopup(DeviceOptions<PopupOption>(Options::Connections(manager->GetStatus()),
                                                                 FindButton(kCommandConnections)),
                                      control);
    if (choice == Options::kSettings) {
        OpenOptionsSheet(CPropertySheetDialogOptions::kPageConnections);
    } else if (choice >= 0 && choice <= 2) {
        if (const auto minutes = RunTimeLimit(control)) {
            const int noted = manager->GetStatus();
            if (choice == 0) {
                // The force command sets or clears the limit itself once applied: a limit set here
                // beside it would be cleared by the worker afterwards.
                ForceWithLimit(*manager, 0, *minutes);
            } else {
                manager->PostMgrCommand(kConnectionsCommandConnect, choice == 2 ? 1 : 0, 0, plat::kInfinite);
                if (*minutes == 0)
                    manager->ClearTimeLimitNotification();
                else
                    manager->SetTimeLimitNotification(CMgr::kIdConnections, *minutes, noted);
            }
        }
    }
    // Cancelled too: the button shows what the manager finds now.
    manager->RefreshStatus(true);
    return 0;
}

LRESULT CWindowMain::OnPhoneButton(HWND control) {
    auto* phone = dynamic_cast<CMobilePhoneMgr*>(ManagerOrTrace(CMgr::kIdPhone, L"telefono"));
    if (phone == nullptr)
        return 0;
    const auto minutes = RunTimeLimit(control);
    if (!minutes)
        return 0;
    phone->SetManualOff(phone->GetStatus() == CMobilePhoneMgr::kStatusOn ? 1 : 0);
    phone->Toggle(*minutes);
    return 0;
}

void CWindowMain::StartSettingsProgram(const wchar_t* program, const wchar_t* arguments,
                                       const wchar_t* errorKey) {
    const uint32_t error = plat::StartPhoneProgram(program, arguments);
    if (error != 0)
        VornUtils::TextBox(m_hwnd, T(errorKey), static_cast<int>(error));
}

// ---- Place -------------------------------------------------------------------------------------------

LRESULT CWindowMain::OnPlaceButton(HWND control) {
    auto* location = dynamic_cast<CRilMgr*>(CMgr::GetMgr(CMgr::kIdLocation));
    CScheduleEngine* engine = CScheduleEngine::Existing();
    Options::PlaceState state{};
    state.covered = location != nullptr && location->GetLocationKey() != 0;
    state.known = location != nullptr && location->IsLocationKnown();
    if (state.known && engine != nullptr) {
        CStrPlace place;
        CStrPeriod period;
        state.periodNow =
            location->GetPlaceOfLocation(place) && engine->GetPeriodForNow(period, place.GetKey());
    }
    state.locked = engine != nullptr && engine->IsLocked() != 0;
    std::vector<PopupOption> options;
    for (const Options::Option& option : Options::Place(state))
        options.push_back({option, T(std::wstring(option.captionKey).c_str()), nullptr, nullptr});
    switch (RunOptionPopup(options, control)) {
    case Options::kPlaces:
        return OnPlaces();
    case Options::kSchedule:
        return OnScheduleProfile();
    case Options::kActions:
        return OnActionsProfile();
    case Options::kAddPlace:
        return OnNewProfile();
    case Options::kAssignPlace:
        return OnAssignProfile();
    case Options::kLock:
        return OnLockProfile();
    case Options::kUnlock:
        return OnUnlockProfile();
    default:
        return 0;
    }
}

LRESULT CWindowMain::OnPlaces() {
    OpenOptionsSheet(CPropertySheetDialogOptions::kPageMain);
    return 0;
}

LRESULT CWindowMain::OnScheduleProfile() {
    OpenOptionsSheet(CPropertySheetDialogOptions::kPageProfiles);
    return 0;
}

LRESULT CWindowMain::OnActionsProfile() {
    OpenOptionsSheet(CPropertySheetDialogOptions::kPageProfiles);
    return 0;
}

bool CWindowMain::HasLocationToBind(int& key) {
    const auto* location = dynamic_cast<CRilMgr*>(CMgr::GetMgr(CMgr::kIdLocation));
    key = location != nullptr ? location->GetLocationKey() : 0;
    if (key != 0)
        return true;
    // Without coverage there is nothing to bind: a place must never claim location 0.
    VornUtils::TextBox(m_hwnd, L"%s", T(L"NO LOCATION"));
    return false;
}

void CWindowMain::RefreshPlaceButton() {
    if (m_placeButton != nullptr) {
        try {
            m_placeButton->RefreshPlace();
        } catch (const CBaseException& fault) {
            TraceLog(kTraceError, L"CWindowMain: lugar sin refrescar: %s", fault.GetMessage());
        }
        SetFocus(m_placeButton->GetHWND());
        InvalidateRect(m_placeButton->GetHWND(), nullptr, true);
    }
    InvalidateRect(GetHandle(), nullptr, true);
}

LRESULT CWindowMain::OnNewProfile() {
    int key = 0;
    if (!HasLocationToBind(key))
        return 0;
    const HWND hwnd = GetHandle();
    CStrPlace place;
    CPlaceDialog dialog(hwnd, CPlaceDialog::kTemplates.ForDialog(), &place, true, nullptr);
    EnableWindow(hwnd, false);
    const int result = dialog.DoModal();
    EnableWindow(hwnd, true);
    if (result != 1)
        return 0;
    SetCursor(LoadCursor(IDC_WAIT));
    try {
        std::unique_ptr<CStrLocation> binding = CreateLocationRecord();
        binding->SetValue(key);
        binding->SetPlace(place.GetKey());
        CDB::GetInstance()->GetLocationTable()->Insert(*binding);
    } catch (const CBaseException& fault) {
        SetCursor(LoadCursor(IDC_ARROW));
        VornUtils::ErrorBox(m_hwnd, L"%s", fault.GetMessage());
        return 0;
    }
    if (CScheduleEngine* engine = CScheduleEngine::Existing())
        engine->ChangeInDB();
    RefreshPlaceButton();
    OpenOptionsSheet(CPropertySheetDialogOptions::kPageProfiles);
    SetCursor(LoadCursor(IDC_ARROW));
    return 0;
}

LRESULT CWindowMain::OnAssignProfile() {
    int key = 0;
    if (!HasLocationToBind(key))
        return 0;
    CChoosePlaceDialog chooser(GetHandle(), CChoosePlaceDialog::kTemplates.ForDialog());
    if (chooser.DoModal() != 1)
        return 0;
    try {
        CTableLocation* table = CDB::GetInstance()->GetLocationTable();
        std::unique_ptr<CStrLocation> binding = CreateLocationRecord();
        binding->SetValue(key);
        binding->SetPlace(chooser.GetChosenKey());
        if (table->GetOid(*binding) == 0)
            table->Insert(*binding);
        else if (VornUtils::QuestionBox(m_hwnd, L"%s", T(L"LOCATION ASSIGNED")) == VornUtils::kAnswerYes)
            table->Update(*binding);
    } catch (const CBaseException& fault) {
        VornUtils::ErrorBox(m_hwnd, L"%s", fault.GetMessage());
    }
    if (CScheduleEngine* engine = CScheduleEngine::Existing())
        engine->ChangeInDB();
    RefreshPlaceButton();
    return 0;
}

LRESULT CWindowMain::OnLockProfile() {
    if (VornUtils::QuestionBox(m_hwnd, L"%s", T(L"LOCK WARNING")) != VornUtils::kAnswerYes)
        return 0;
    const HWND hwnd = GetHandle();
    CChoosePlaceDialog chooser(hwnd, CChoosePlaceDialog::kTemplates.ForDialog());
    if (chooser.DoModal() == 1) {
        EnableWindow(hwnd, false);
        const HWND placeButton = m_placeButton != nullptr ? m_placeButton->GetHWND() : HWND{};
        if (const auto minutes = RunTimeLimit(placeButton)) {
            CStrPlace place;
            place.SetKey(chooser.GetChosenKey());
            CScheduleEngine* engine = CScheduleEngine::Existing();
            if (!CDB::GetInstance()->GetPlaces()->FindAndFill(place)) {
                VornUtils::ErrorBox(m_hwnd, L"%s", kPlaceNotFound);
            } else if (engine != nullptr) {
                // The lock's own timer: the phone manager's time limit stays as it was.
                if (*minutes != 0)
                    engine->SetLockTimeLimit(*minutes);
                engine->LockToPlace(place);
                if (m_placeButton != nullptr)
                    m_placeButton->StatusChanged(0, 0, 0);
                RefreshPlace();
            }
        }
    }
    if (m_placeButton != nullptr) {
        SetFocus(m_placeButton->GetHWND());
        InvalidateRect(m_placeButton->GetHWND(), nullptr, true);
    }
    EnableWindow(hwnd, true);
    return 0;
}

LRESULT CWindowMain::OnUnlockProfile() {
    if (CScheduleEngine* engine = CScheduleEngine::Existing())
        engine->Unlock();
    RefreshPlace();
    return 0;
}
