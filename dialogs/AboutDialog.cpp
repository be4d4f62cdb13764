// CAboutDialog: the texts and colours of the version state, the soft keys, and the two tasks (version
// check and download), each on its own thread posting its results back to the dialog's window.
#include "dialogs/AboutDialog.h"

#include <algorithm>
#include <vector>

#include "dialogs/DialogSoftKeys.h"
#include "dialogs/TextFileDialog.h"
#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/core/Text.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ProgressControl.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/gdi/Gdi.h"
#include "schedule/ConnectionsMgr.h"

using namespace plat::ui;

namespace {

// The bold font of the first lines: Tahoma 14, bold, the default character set, ClearType.
constexpr int kBoldFontHeight = 14;
constexpr int kDefaultCharset = 1;
constexpr int kClearTypeQuality = 5;
constexpr int kBoldControls[] = {CAboutDialog::kProductText, CAboutDialog::kVersionStateText,
                                 CAboutDialog::kBuildTimeText, CAboutDialog::kTranslatorText,
                                 CAboutDialog::kFixedLineText};
constexpr const wchar_t* kProductFormat = L"Tavrenolix %s";
constexpr std::size_t kMaxChangesPathChars = 259;
// The right key's pop-up, by position.
constexpr int kCheckVersionItem = 0;
constexpr int kChangesItem = 1;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

std::wstring Limited(std::wstring text, std::size_t limit) {
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

std::wstring InstalledVersion() {
    std::wstring version;
    CRegistrySettings::GetInstance()->GetString(Settings::kCurrentVersion, version);
    return version;
}

std::wstring BuildTime() {
    std::wstring text = T(L"BUILD TIME");
    text += plat::Utf8ToWide(__DATE__);
    text += L"-";
    text += plat::Utf8ToWide(__TIME__);
    return text;
}

bool RenameItem(HMENU menu, int position, int command, const std::wstring& text) {
    return ModifyMenu(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING,
                      static_cast<std::uintptr_t>(command), text);
}

// What the connections manager kept of its last successful check.
struct KnownVersion {
    bool fetched = false;
    std::wstring latest;
    std::wstring message;
    std::wstring address;
};

KnownVersion LastCheck() {
    const CConnectionsMgr* connections = CConnectionsMgr::GetInstance();
    if (!connections || !connections->IsVersionFetched())
        return {};
    return {true, connections->GetLatestVersion(), connections->GetServerMessage(),
            connections->GetUpdateAddress()};
}

// On the check's thread: a data connection, then the check; both end early when the thread is cancelled.
bool CheckNow(std::wstring& latest, std::wstring& message) {
    CConnectionsMgr* connections = CConnectionsMgr::GetInstance();
    if (!connections || !EstablishInternetConnection())
        return false;
    return connections->CheckVersion(&latest, &message, nullptr) == 1;
}

HMENU MenuOf(HWND dialog) {
    const HWND bar = SHFindMenuBar(dialog);
    return bar ? GetSoftKeyMenu(bar, CAboutDialog::kMenuButton) : HMENU{};
}

} // namespace

CAboutDialog::CAboutDialog(HWND parent, int templateId)
    : CModalDialog(templateId, parent, nullptr, kMenuBar) {
    LOGFONT font;
    font.lfHeight = kBoldFontHeight;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = kDefaultCharset;
    font.lfQuality = kClearTypeQuality;
    font.lfFaceName = L"Tahoma";
    m_boldFont = CreateFontIndirect(font);
}

CAboutDialog::~CAboutDialog() {
    StopAll();
    // Each task waits within its bound as it goes; the font only after, when nothing can draw with it.
    m_check.reset();
    m_download.reset();
    if (m_waitCursorShown)
        AppHooks::SetWaitCursor(false);
    DeleteObject(m_boldFont);
}

// ---- Handlers --------------------------------------------------------------------------------------

int CAboutDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    for (const int id : kBoldControls)
        SendMessage(GetDlgItem(hwnd, id), WM_SETFONT, static_cast<WPARAM>(m_boldFont.value), 1);
    SetDlgItemText(hwnd, kBuildTimeText, BuildTime());
    const std::wstring installed = InstalledVersion();
    if (const KnownVersion known = LastCheck(); known.fetched)
        ShowVersionState(known.latest, known.message);
    else
        ShowNotVerified();
    SetDlgItemText(hwnd, kProductText, Limited(plat::Format(kProductFormat, installed), kMaxLineChars));
    SetDlgItemText(hwnd, kDownloadButton, T(L"ABOUT DOWNLOAD"));
    SetWindowText(hwnd, T(L"ABOUT TITLE"));
    SetDlgItemText(
        hwnd, kTranslatorText,
        Limited(plat::Format(L"%s%s", T(L"DIALOG_ABOUT_TRANSLATOR"), CTranslator::GetInstance()->GetAuthor()),
                kMaxLineChars));
    if (const HWND bar = SHFindMenuBar(hwnd)) {
        CDialogSoftKeys::SetButtonText(bar, kCloseButton, T(L"MENU_TVX"));
        CDialogSoftKeys::SetButtonText(bar, kMenuButton, T(L"MENU_MENU"));
    }
    const HMENU menu = MenuOf(hwnd);
    if (!menu || !RenameItem(menu, kCheckVersionItem, kCheckVersionCommand, T(L"MENU_CHECK_VERSION")) ||
        !RenameItem(menu, kChangesItem, kChangesCommand, T(L"MENU_ABOUT_CHANGES")))
        TraceLog(kTraceError, L"CAboutDialog: the right key's pop-up is not as expected");
    UpdateControls();
    return 1;
}

int CAboutDialog::OnCtlColorStatic(HWND, UINT, WPARAM wParam, LPARAM lParam) {
    if (GetDlgCtrlID(HwndFromParam(static_cast<std::uintptr_t>(lParam))) != kVersionStateText)
        return 1;
    const HDC dc{static_cast<std::uint32_t>(wParam)};
    switch (m_versionState) {
    case kLatestInstalled:
        SetTextColor(dc, kLatestInk);
        break;
    case kNewerExists:
        SetTextColor(dc, kNewerInk);
        break;
    default:
        SetTextColor(dc, kNotVerifiedInk);
        break;
    }
    SetBkColor(dc, RGB(255, 255, 255));
    return static_cast<int>(GetStockObject(WHITE_BRUSH).value);
}

int CAboutDialog::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kMsgProgress:
        SetProgress(static_cast<std::uint32_t>(wParam));
        return 0;
    case kMsgDownloadRange:
        OnDownloadRange(static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam));
        return 0;
    case kMsgDownloadDone:
        OnDownloadDone(static_cast<std::uint32_t>(wParam));
        return 0;
    case kMsgCheckDone:
        OnCheckDone(static_cast<std::uint32_t>(wParam));
        return 0;
    default:
        return 0;
    }
}

int CAboutDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
    case kCloseButton:
        StopAll();
        EndDialog(hwnd, 0);
        break;
    case kDownloadButton:
        StartDownload();
        break;
    case kCheckVersionCommand:
        if (!m_check) {
            StopDownload();
            StartVersionCheck();
        }
        break;
    case kChangesCommand:
        ShowChanges();
        break;
    default:
        break;
    }
    return 1;
}

// ---- The version state -----------------------------------------------------------------------------

void CAboutDialog::ShowVersionState(const std::wstring& latestVersion, const std::wstring& message) {
    const HWND hwnd = GetHWND();
    if (InstalledVersion() == latestVersion) {
        m_versionState = kLatestInstalled;
        SetDlgItemText(hwnd, kVersionStateText, T(L"DIALOG_ABOUT_USING_LATEST_VERSION"));
    } else {
        m_versionState = kNewerExists;
        SetDlgItemText(
            hwnd, kVersionStateText,
            Limited(plat::Format(T(L"DIALOG_ABOUT_NOT_USING_LATEST_VERSION"), latestVersion), kMaxLineChars));
    }
    SetDlgItemText(hwnd, kServerMessageText, message);
    UpdateControls();
}

void CAboutDialog::ShowNotVerified() {
    m_versionState = kNotVerified;
    SetDlgItemText(GetHWND(), kVersionStateText, T(L"DIALOG_ABOUT_VERSION_NOT_VERIFIED"));
    UpdateControls();
}

void CAboutDialog::UpdateControls() {
    const HWND hwnd = GetHWND();
    const bool checked = m_versionState == kLatestInstalled || m_versionState == kNewerExists;
    EnableWindow(GetDlgItem(hwnd, kDownloadButton), checked && !m_check && !m_download);
    if (const HMENU menu = MenuOf(hwnd))
        EnableMenuItem(menu, kCheckVersionCommand, MF_BYCOMMAND | (m_check ? MF_GRAYED : MF_ENABLED));
    // The colour of 1122 follows the state.
    InvalidateRect(GetDlgItem(hwnd, kVersionStateText), nullptr, true);
    UpdateWaitCursor();
}

void CAboutDialog::UpdateWaitCursor() {
    // Only its own: the cursor of whoever opened the dialog is left alone.
    const bool busy = m_check != nullptr || m_download != nullptr;
    if (busy != m_waitCursorShown)
        AppHooks::SetWaitCursor(busy);
    m_waitCursorShown = busy;
}

// ---- The version check -----------------------------------------------------------------------------

void CAboutDialog::StartVersionCheck() {
    if (m_check)
        return;
    auto result = std::make_shared<CheckResult>();
    auto task = std::make_unique<CDialogTask>();
    const std::uint32_t serial = m_nextSerial++;
    const bool started = task->Start(GetHWND(), [result, serial](const CDialogTask::Context& context) {
        result->succeeded = CheckNow(result->latestVersion, result->message);
        context.Post(kMsgCheckDone, serial, 0);
    });
    if (!started) {
        TraceLog(kTraceError, L"CAboutDialog: no thread for the version check");
        ShowNotVerified();
        VornUtils::TextBox(HWND{}, L"%s", T(L"DIALOG_ABOUT_COULD_NOT_CHECK_LATEST_VERSION"));
        return;
    }
    m_check = std::move(task);
    m_checkSerial = serial;
    m_checkResult = std::move(result);
    UpdateControls();
}

void CAboutDialog::OnCheckDone(std::uint32_t serial) {
    if (!m_check || serial != m_checkSerial)
        return;
    // The thread posted last: joining it makes its result ours.
    m_check->Finish();
    m_check.reset();
    const CheckResult result = *m_checkResult;
    m_checkResult.reset();
    if (result.succeeded) {
        ShowVersionState(result.latestVersion, result.message);
        VornUtils::TextBox(HWND{}, L"%s", T(L"DIALOG_ABOUT_CHECK_LATEST_VERSION_OK"));
    } else {
        ShowNotVerified();
        VornUtils::TextBox(HWND{}, L"%s", T(L"DIALOG_ABOUT_COULD_NOT_CHECK_LATEST_VERSION"));
    }
}

// ---- The download ----------------------------------------------------------------------------------

void CAboutDialog::StartDownload() {
    if (m_check || m_download)
        return;
    const std::wstring address = LastCheck().address;
    const auto name = CUpdateDownload::PackageFileName(address);
    if (!name) {
        VornUtils::TextBox(HWND{}, L"%s", T(L"ERROR_ABOUT_DOWNLOAD_ADDRESS"));
        return;
    }
    // Each pair's zeros end it; the vector's last zero ends the list.
    std::wstring filter = CUpdateDownload::kFilterName;
    filter += L'\0';
    filter += CUpdateDownload::kFilterPattern;
    filter += L'\0';
    std::vector<wchar_t> file(CUpdateDownload::kMaxPathChars, L'\0');
    std::vector<wchar_t> title(CUpdateDownload::kMaxPathChars, L'\0');
    name->copy(file.data(), std::min(name->size(), file.size() - 1));
    OPENFILENAME save;
    save.lpstrFilter = filter.c_str();
    save.lpstrFile = file.data();
    save.nMaxFile = static_cast<std::uint32_t>(file.size());
    save.lpstrFileTitle = title.data();
    save.nMaxFileTitle = static_cast<std::uint32_t>(title.size());
    if (!GetSaveFileName(&save))
        return;

    const CUpdateDownload::Request request{address, std::wstring(file.data())};
    auto outcome = std::make_shared<CUpdateDownload::Outcome>();
    auto task = std::make_unique<CDialogTask>();
    const std::uint32_t serial = m_nextSerial++;
    const bool started =
        task->Start(GetHWND(), [request, outcome, serial](const CDialogTask::Context& context) {
            CUpdateDownload::Reporter reporter;
            reporter.range = [&context, serial](std::uint64_t size) {
                context.Post(kMsgDownloadRange, serial, static_cast<LPARAM>(size));
            };
            reporter.progress = [&context](std::uint64_t received) {
                context.Post(kMsgProgress, static_cast<WPARAM>(received), 0);
            };
            *outcome = CUpdateDownload::Run(request, context, reporter);
            context.Post(kMsgProgress, 0, 0);
            context.Post(kMsgDownloadDone, serial, 0);
        });
    if (!started) {
        TraceLog(kTraceError, L"CAboutDialog: no thread for the download");
        return;
    }
    m_download = std::move(task);
    m_downloadSerial = serial;
    m_downloadOutcome = std::move(outcome);
    UpdateControls();
}

void CAboutDialog::OnDownloadRange(std::uint32_t serial, std::uint32_t size) {
    if (m_download && serial == m_downloadSerial)
        SendMessage(GetDlgItem(GetHWND(), kProgressBar), PBM_SETRANGE32, 0, static_cast<LPARAM>(size));
}

void CAboutDialog::OnDownloadDone(std::uint32_t serial) {
    if (!m_download || serial != m_downloadSerial)
        return;
    m_download->Finish();
    m_download.reset();
    const CUpdateDownload::Outcome outcome = *m_downloadOutcome;
    m_downloadOutcome.reset();
    SetProgress(0);
    UpdateControls();
    if (outcome.result == CUpdateDownload::Result::NotConnected) {
        VornUtils::ProcesarError(L"%s", CUpdateDownload::kNotConnectedText);
        return;
    }
    const std::wstring text = CUpdateDownload::OutcomeText(outcome);
    if (!text.empty())
        VornUtils::TextBox(HWND{}, L"%s", text);
}

void CAboutDialog::StopDownload() {
    if (!m_download)
        return;
    m_download->Stop();
    m_download->Finish();
    m_download.reset();
    m_downloadOutcome.reset();
    // Behind whatever progress the task posted before it stopped.
    PostMessage(GetHWND(), kMsgProgress, 0, 0);
    UpdateControls();
}

void CAboutDialog::StopAll() {
    if (m_check)
        m_check->Stop();
    if (m_download)
        m_download->Stop();
}

void CAboutDialog::SetProgress(std::uint32_t bytes) {
    SendMessage(GetDlgItem(GetHWND(), kProgressBar), PBM_SETPOS, static_cast<WPARAM>(bytes), 0);
}

// ---- The change list -------------------------------------------------------------------------------

void CAboutDialog::ShowChanges() {
    std::wstring path = VornUtils::GetCurrentDirectory();
    path += L"\\";
    path += kChangesFile;
    // Over the dialog, so that closing the list gives the dialog back its keys.
    CTextFileDialog viewer(GetHWND(), CTextFileDialog::kTemplates.ForDialog(), T(L"DIALOG_CHANGES_TITLE"),
                           Limited(std::move(path), kMaxChangesPathChars));
    viewer.DoModal();
}
