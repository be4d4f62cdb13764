// The main window's commands as one table: each row the ids it takes, its handler and its argument, run
// under the wait cursor.
#include "shell/WindowMain.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "data/DB.h"
#include "data/XmlDataFile.h"
#include "foundation/AppHooks.h"
#include "foundation/Mgr.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "pages/PropertySheetDialogOptions.h"
#include "platform/core/Paths.h"
#include "platform/ui/Windowing.h"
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

} // namespace

std::span<const CWindowMain::CommandRow> CWindowMain::CommandTable() {
    using W = CWindowMain;
    static const std::array<CommandRow, 20> rows{{
        {kCommandHide, kCommandHide, [](W& w, HWND hwnd, HWND, int) { return w.OnCloseApp(hwnd); }, 0},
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
        {kCommandExit, kCommandExit, [](W& w, HWND hwnd, HWND, int) { return w.OnExit(hwnd); }, 0},
        {kCommandOptions, kCommandOptions,
         [](W& w, HWND, HWND, int page) {
             w.OpenOptionsSheet(page);
             return LRESULT{0};
         },
         CPropertySheetDialogOptions::kPageMain},
        {kCommandNewPlace, kCommandNewPlace, [](W& w, HWND, HWND, int) { return w.OnNewProfile(); }, 0},
        {kCommandAssignPlace, kCommandAssignPlace, [](W& w, HWND, HWND, int) { return w.OnAssignProfile(); },
         0},
        {kCommandSchedulePlace, kCommandSchedulePlace,
         [](W& w, HWND, HWND, int) { return w.OnScheduleProfile(); }, 0},
        {kCommandPlaceActions, kCommandPlaceActions,
         [](W& w, HWND, HWND, int) { return w.OnActionsProfile(); }, 0},
        {kCommandLock, kCommandLock, [](W& w, HWND, HWND, int) { return w.OnLockProfile(); }, 0},
        {kCommandUnlock, kCommandUnlock, [](W& w, HWND, HWND, int) { return w.OnUnlockProfile(); }, 0},
        {kCommandRefreshButton, kCommandRefreshButton, [](W& w, HWND, HWND, int) { return w.OnRefresh(); },
         0},
        {kCommandXmlImport, kCommandXmlImport, [](W& w, HWND, HWND, int) { return w.OnXMLImport(); }, 0},
        {kCommandXmlExport, kCommandXmlExport, [](W& w, HWND, HWND, int) { return w.OnXMLExport(); }, 0},
    }};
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
