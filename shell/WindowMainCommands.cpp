// The main window's commands as one table: each row the ids it takes, its handler and its argument, run
// under the wait cursor.
#include "shell/WindowMain.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data/DB.h"
#include "data/DbVolumeFile.h"
#include "data/XmlDataFile.h"
#include "dialogs/ValueDialogs.h"
#include "foundation/AppHooks.h"
#include "foundation/Mgr.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Paths.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "schedule/ScheduleEngine.h"
#include "windows/ButtonOwnCurrentLocation.h"

using namespace plat::ui;

namespace {

// Puts the arrow back on every way out of a command, a throw included.
class WaitCursor {
public:
    WaitCursor() { AppHooks::SetWaitCursor(true); }
    ~WaitCursor() { AppHooks::SetWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Rows whose handler needs neither the window nor the control (those are for the pop-ups).
template <auto Handler> LRESULT Plain(CWindowMain& window, HWND, HWND, int) {
    return (window.*Handler)();
}
template <auto Handler> LRESULT WithArgument(CWindowMain& window, HWND, HWND, int argument) {
    return (window.*Handler)(argument);
}

} // namespace

std::span<const CWindowMain::CommandRow> CWindowMain::CommandTable() {
    using W = CWindowMain;
    static const CommandRow rows[] = {
        {kCommandHide, kCommandHide, [](W& w, HWND hwnd, HWND, int) { return w.OnCloseApp(hwnd); }, 0},
        {kCommandAbout, kCommandAbout, Plain<&W::OnAbout>, 0},
        {kCommandTestLocation, kCommandTestLocation, Plain<&W::OnTestLocation>, 0},
        {kCommandTestLocationOther, kCommandTestLocationOther, Plain<&W::OnTestLocation>, 0},
        {kCommandDumpPlaces, kCommandDumpPlaces, Plain<&W::OnTestDumpPlaces>, 0},
        {kCommandDeleteAllPlaces, kCommandDeleteAllPlaces, Plain<&W::OnTestDeleteAllPlaces>, 0},
        {kCommandUpdatePlace, kCommandUpdatePlace, Plain<&W::OnTestUpdatePlace>, 0},
        {kCommandBluetooth, kCommandBluetooth, [](W& w, HWND, HWND c, int) { return w.OnBluetoothButton(c); },
         0},
        {kCommandRinger, kCommandRinger, [](W& w, HWND, HWND c, int) { return w.OnSpeakerButton(c); }, 0},
        {kCommandWifi, kCommandWifi, [](W& w, HWND, HWND c, int) { return w.OnWifiButton(c); }, 0},
        {CButtonOwnCurrentLocation::kCommandId, CButtonOwnCurrentLocation::kCommandId,
         [](W& w, HWND, HWND c, int) { return w.OnPlaceButton(c); }, 0},
        {kCommandPhone, kCommandPhone, [](W& w, HWND, HWND c, int) { return w.OnPhoneButton(c); }, 0},
        {kCommandConnections, kCommandConnections,
         [](W& w, HWND, HWND c, int) { return w.OnConnectionsButton(c); }, 0},
        {kCommandBand, kCommandBand, [](W& w, HWND, HWND c, int) { return w.OnBandButton(c); }, 0},
        {kCommandHideButton, kCommandHideButton,
         [](W& w, HWND hwnd, HWND, int) { return w.OnCloseApp(hwnd); }, 0},
        {kCommandRefreshButton, kCommandRefreshButton, Plain<&W::OnRefresh>, 0},
        {kCommandExit, kCommandExit, [](W& w, HWND hwnd, HWND, int) { return w.OnExit(hwnd); }, 0},
        {kCommandOptions, kCommandOptions,
         [](W& w, HWND, HWND, int page) {
             w.OpenOptionsSheet(page);
             return LRESULT{0};
         },
         CPropertySheetDialogOptions::kPageMain},
        {kCommandBackup, kCommandBackup, Plain<&W::OnBackup>, 0},
        {kCommandRestore, kCommandRestore, Plain<&W::OnRestore>, 0},
        {kCommandCheckIntegrity, kCommandCheckIntegrity, Plain<&W::OnCheckIntegrity>, 0},
        {kCommandFormat, kCommandFormat, Plain<&W::OnFormat>, 0},
        {kCommandDecBattery, kCommandDecBattery, Plain<&W::OnTestDecBattery>, 0},
        {kCommandDecSignal, kCommandDecSignal, Plain<&W::OnTestDecSignal>, 0},
        {kCommandChangeLocation1, kCommandChangeLocation1, Plain<&W::OnTestChangeLocation1>, 0},
        {kCommandRestart, kCommandRestart, Plain<&W::OnTestRestart>, 0},
        {kCommandXmlImport, kCommandXmlImport, Plain<&W::OnXMLImport>, 0},
        {kCommandXmlExport, kCommandXmlExport, Plain<&W::OnXMLExport>, 0},
        {kCommandForwardOff, kCommandForwardOff, WithArgument<&W::OnCallForwarding>, 0},
        {kCommandForwardOn, kCommandForwardOn, WithArgument<&W::OnCallForwarding>, 1},
        {kCommandEventBurst, kCommandEventBurst, Plain<&W::OnTestRIC>, 0},
        {kCommandBeamOn, kCommandBeamOn, WithArgument<&W::OnBeam>, 1},
        {kCommandBeamOff, kCommandBeamOff, WithArgument<&W::OnBeam>, 0},
        {kCommandChangeLocation2, kCommandChangeLocation2, Plain<&W::OnTestChangeLocation2>, 0},
        {kCommandSendMail, kCommandSendMail, Plain<&W::OnSendMailTest>, 0},
        {kCommandMailAccounts, kCommandMailAccounts, Plain<&W::OnTestProviders>, 0},
        {kCommandSendSms, kCommandSendSms, Plain<&W::OnSendSmsTest>, 0},
        {kCommandVolumeFirst, kCommandVolumeFirst, WithArgument<&W::OnRingerVolume>, 0},
        {kCommandVolumeFirst + 1, kCommandVolumeFirst + 1, WithArgument<&W::OnRingerVolume>, 1},
        {kCommandVolumeFirst + 2, kCommandVolumeFirst + 2, WithArgument<&W::OnRingerVolume>, 2},
        {kCommandVolumeFirst + 3, kCommandVolumeFirst + 3, WithArgument<&W::OnRingerVolume>, 3},
        {kCommandVolumeFirst + 4, kCommandVolumeFirst + 4, WithArgument<&W::OnRingerVolume>, 4},
        {kCommandVolumeFirst + 5, kCommandVolumeFirst + 5, WithArgument<&W::OnRingerVolume>, 5},
        {kCommandBacklight, kCommandBacklight, Plain<&W::OnBacklight>, 0},
        {kCommandTheme, kCommandTheme, Plain<&W::OnTheme>, 0},
        {kCommandRingTone, kCommandRingTone, Plain<&W::OnRingTone>, 0},
        {kCommandMemoryReport, kCommandMemoryReport, Plain<&W::OnMemoryReport>, 0},
        {kCommandLocationReport, kCommandLocationReport, Plain<&W::OnLocationReport>, 0},
        {kCommandNewPlace, kCommandNewPlace, Plain<&W::OnNewProfile>, 0},
        {kCommandAssignPlace, kCommandAssignPlace, Plain<&W::OnAssignProfile>, 0},
        {kCommandSchedulePlace, kCommandSchedulePlace, Plain<&W::OnScheduleProfile>, 0},
        {kCommandPlaceActions, kCommandPlaceActions, Plain<&W::OnActionsProfile>, 0},
        {kCommandLock, kCommandLock, Plain<&W::OnLockProfile>, 0},
        {kCommandUnlock, kCommandUnlock, Plain<&W::OnUnlockProfile>, 0},
        {kCommandHelp, kCommandHelp, Plain<&W::OnHelp>, 0},
    };
    return rows;
}

const CWindowMain::CommandRow* CWindowMain::FindCommand(int id) {
    const std::span<const CommandRow> rows = CommandTable();
    const auto found = std::find_if(
        rows.begin(), rows.end(), [id](const CommandRow& row) { return id >= row.first && id <= row.last; });
    return found != rows.end() ? &*found : nullptr;
}

LRESULT CWindowMain::OnCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const CommandRow* row = FindCommand(id);
    if (row == nullptr)
        return CBaseWindow::OnCommand(hwnd, message, wParam, lParam);
    const WaitCursor waiting;
    return row->run(*this, hwnd, HwndFromParam(static_cast<WPARAM>(lParam)), row->argument);
}

LRESULT CWindowMain::OnXMLImport() {
    CTranslator* texts = CTranslator::GetInstance();
    if (AskQuestion(texts->GetText(L"OPERATION WILL DELETE RECORDS")) != VornUtils::kAnswerYes)
        return 0;
    std::error_code error;
    if (!std::filesystem::is_regular_file(plat::HostPath(CXmlDataFile::kPhonePath), error)) {
        VornUtils::ErrorBox(m_hwnd, L"%s\n%s", texts->GetText(L"ERROR READING FILE"),
                            CXmlDataFile::kPhonePath);
        return 0;
    }
    CDB* db = CDB::GetInstance();
    if (db == nullptr || !db->ImportXML())
        return 0;
    if (CScheduleEngine* engine = CScheduleEngine::Existing())
        engine->ChangeInDB();
    return OnRefresh();
}

LRESULT CWindowMain::OnXMLExport() {
    if (CDB* db = CDB::GetInstance())
        db->ExportXML();
    return 0;
}

LRESULT CWindowMain::OnRefresh() {
    AppHooks::UpdateNotificationsDebugInfo();
    CMgr::RefreshAll();
    InvalidateRect(m_hwnd, nullptr, true);
    UpdateWindow(m_hwnd);
    return 0;
}

namespace {

constexpr std::uint32_t kPathChars = 260;

// The volume file's name as the chooser's filters and proposals take it.
const std::wstring& VolumeFileName() {
    static const std::wstring name = CDB::kVolumeFileName;
    return name;
}

// A file chosen in the open or save dialog, as a phone path; empty when cancelled.
std::wstring ChooseFile(HWND owner, bool save) {
    std::vector<wchar_t> file(kPathChars, L'\0');
    std::vector<wchar_t> title(kPathChars, L'\0');
    std::wstring filter = L"DB File";
    filter.push_back(L'\0');
    filter += save ? VolumeFileName() : std::wstring(L"*.db");
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    OPENFILENAME dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = kPathChars;
    dialog.lpstrFileTitle = title.data();
    dialog.nMaxFileTitle = kPathChars;
    if (save) {
        VolumeFileName().copy(file.data(), kPathChars - 1);
    } else {
        dialog.nFilterIndex = 1;
        dialog.lpstrInitialDir = L".";
        dialog.lpstrTitle = L"Open";
        dialog.Flags = OFN_FILEMUSTEXIST;
    }
    if (!(save ? GetSaveFileName(&dialog) : GetOpenFileName(&dialog)))
        return {};
    return file.data();
}

// After the database file changed under everyone: the engine reads it again.
void DatabaseReplaced() {
    if (CScheduleEngine* engine = CScheduleEngine::Existing())
        engine->ChangeInDB();
}

} // namespace

LRESULT CWindowMain::OnBackup() {
    CDB* db = CDB::GetInstance();
    const std::wstring target = ChooseFile(m_hwnd, true);
    if (db == nullptr || target.empty())
        return 0;
    CTranslator* texts = CTranslator::GetInstance();
    const DbVolumeFile::Error error = DbVolumeFile::Backup(*db, plat::HostPath(target));
    if (error == DbVolumeFile::kDone)
        VornUtils::TextBox(m_hwnd, texts->GetText(L"DB BACKUP WRITTEN"), target);
    else
        VornUtils::ErrorBox(m_hwnd, texts->GetText(L"DB BACKUP FAILED"), target, static_cast<int>(error));
    return 0;
}

LRESULT CWindowMain::OnRestore() {
    CTranslator* texts = CTranslator::GetInstance();
    if (AskQuestion(texts->GetText(L"OPERATION WILL DELETE RECORDS")) != VornUtils::kAnswerYes)
        return 0;
    CDB* db = CDB::GetInstance();
    const std::wstring source = ChooseFile(m_hwnd, false);
    if (db == nullptr || source.empty())
        return 0;
    const DbVolumeFile::Error error = DbVolumeFile::Restore(*db, plat::HostPath(source));
    if (error == DbVolumeFile::kNotOurDatabase) {
        VornUtils::ErrorBox(m_hwnd, texts->GetText(L"DB NOT A DATABASE"));
        return 0;
    }
    if (error != DbVolumeFile::kDone) {
        VornUtils::ErrorBox(m_hwnd, texts->GetText(L"DB RESTORE FAILED"), static_cast<int>(error));
        return 0;
    }
    DatabaseReplaced();
    OnRefresh();
    RefreshPlaceButton();
    return 0;
}

LRESULT CWindowMain::OnCheckIntegrity() {
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        return 0;
    int count = 0;
    const bool consistent = db->CheckDB(count);
    CTranslator* texts = CTranslator::GetInstance();
    if (consistent)
        VornUtils::TextBox(m_hwnd, texts->GetText(L"DB NOT ERRORS"), count);
    else
        VornUtils::ErrorBox(m_hwnd, texts->GetText(L"DB REPORT ERRORS"), count);
    return 0;
}

LRESULT CWindowMain::OnFormat() {
    CTranslator* texts = CTranslator::GetInstance();
    if (AskQuestion(texts->GetText(L"OPERATION WILL DELETE RECORDS")) != VornUtils::kAnswerYes)
        return 0;
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        return 0;
    if (const DbVolumeFile::Error error = DbVolumeFile::Format(*db); error != DbVolumeFile::kDone) {
        VornUtils::ErrorBox(m_hwnd, texts->GetText(L"DB NOT ERASED"), static_cast<int>(error));
        return 0;
    }
    DatabaseReplaced();
    OnRefresh();
    RefreshPlaceButton();
    return 0;
}

LRESULT CWindowMain::OnAbout() {
    CValueDialogs::About about;
    if (CValueDialogs::Open(m_hwnd, about) == CValueDialogs::kNotCreated)
        TraceLog(kTraceError, L"CWindowMain::OnAbout: no hay dialogo Acerca de");
    return 0;
}

LRESULT CWindowMain::OnHelp() {
    ShowHelp();
    return 0;
}
