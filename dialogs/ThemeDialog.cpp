// CThemeDialog: the theme list filled from the Today settings applet (started with the open command of
// theme files, read until it shows its list, closed on every path) and the save of the row selected.
#include "dialogs/ThemeDialog.h"

#include <optional>
#include <vector>

#include "dialogs/DialogSoftKeys.h"
#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/core/Clock.h"
#include "platform/device/TodayApplet.h"
#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"
#include "platform/ui/InputPanel.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "platform/ui/dialogs/Dialog.h"
#include "windows/BaseWindow.h"

using namespace plat::ui;

namespace {

constexpr const wchar_t* kColumnTitle = L"SYM";
constexpr std::uint32_t kListStyles =
    LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE | LVS_EX_NOHSCROLL;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

struct AppletCommand {
    std::wstring program;
    std::wstring arguments;
};

// The open command of theme files, split at its first blank; none when unreadable or without a blank.
std::optional<AppletCommand> ThemeFileCommand() {
    std::wstring command;
    if (plat::RegistryGetString(plat::RegRoot::HKCR, plat::TodayApplet::kThemeFileCommandKey, L"", command) !=
        plat::kErrorSuccess)
        return std::nullopt;
    const auto blank = command.find(L' ');
    if (blank == std::wstring::npos)
        return std::nullopt;
    return AppletCommand{command.substr(0, blank), command.substr(blank + 1)};
}

// The applet's list once it shows at least one name; empty when it never does in the reads allowed.
std::vector<std::wstring> ReadAppletList() {
    for (int read = 1; read <= CThemeDialog::kListReads; ++read) {
        if (auto items = plat::TodayApplet::ListItems(); items && !items->empty())
            return *items;
        if (read < CThemeDialog::kListReads && !plat::Sleep(CThemeDialog::kAppletWaitMs))
            break;
    }
    TraceLog(kTraceWarning, L"CThemeDialog: the Today applet showed no themes");
    return {};
}

} // namespace

CThemeDialog::CThemeDialog(HWND parent, int templateId, Values values)
    : CModalDialog(templateId, parent, nullptr, CDialogSoftKeys::kMenuBar), m_values(std::move(values)) {}

int CThemeDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    SHSipPreference(hwnd, SIP_FORCEDOWN);
    SetWindowText(hwnd, T(L"DIALOG_THEME_TITLE"));
    FillThemes(hwnd);
    SetMenuSoftKeys(CDialogSoftKeys::kMenuButton, CDialogSoftKeys::kSaveCommand);
    return 1;
}

void CThemeDialog::SetUpList(HWND list) {
    const auto styles = static_cast<std::uint32_t>(SendMessage(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(styles | kListStyles));
    RECT client{};
    GetClientRect(list, client);
    std::wstring title = kColumnTitle;
    LVCOLUMN column;
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = client.right - client.left;
    column.pszText = title.data();
    SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
}

void CThemeDialog::FillThemes(HWND hwnd) {
    const HWND list = GetDlgItem(hwnd, kThemeList);
    SetUpList(list);
    const auto command = ThemeFileCommand();
    if (!command)
        return;
    if (const CBaseWindow* mainWindow = CBaseWindow::GetMainWindow())
        SHSipPreference(mainWindow->GetHWND(), SIP_FORCEDOWN);
    VornUtils::TextBox(0, L"%s", T(L"DONT TOUCH SCREEN"));
    std::vector<std::wstring> names;
    if (plat::TodayApplet::Start(command->program, command->arguments) && plat::Sleep(kAppletWaitMs))
        names = ReadAppletList();
    // Its Cancel: the applet must never stay over the phone's screen.
    plat::TodayApplet::Close();
    for (std::size_t index = 0; index < names.size(); ++index) {
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(index);
        item.pszText = names[index].data();
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
}

int CThemeDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case IDOK:
    case kSaveCommandAlt:
    case CDialogSoftKeys::kSaveCommand:
        Save(hwnd);
        return 1;
    case IDCANCEL:
        EndDialog(hwnd, kResultCancelled);
        return 1;
    default:
        return 0;
    }
}

void CThemeDialog::Save(HWND hwnd) {
    const HWND list = GetDlgItem(hwnd, kThemeList);
    const int selected = static_cast<int>(SendMessage(list, LVM_GETSELECTIONMARK, 0, 0));
    if (selected < 0) {
        EndDialog(hwnd, kResultCancelled);
        return;
    }
    std::wstring name(kMaxNameChars + 1, L'\0');
    LVITEM item;
    item.iSubItem = 0;
    item.pszText = name.data();
    item.cchTextMax = kMaxNameChars + 1;
    const auto length =
        SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&item));
    name.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    m_values.name = std::move(name);
    EndDialog(hwnd, kResultSaved);
}
