// CModalDialog: the dialog map, the generic dialog procedure and the modal run of a template.
#include "dialogs/ModalDialog.h"

#include <string>

#include "dialogs/DialogSoftKeys.h"
#include "foundation/AppHooks.h"
#include "foundation/BaseException.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/core/Text.h"
#include "platform/ui/InputPanel.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/EditControl.h"

using namespace plat::ui;

CWindowObjectMap<CModalDialog> CModalDialog::s_dialogs;

namespace {

// Untranslated: the box may come before anything else works.
constexpr const wchar_t* kNoBarText = L"Could not create soft key bar.";
constexpr const wchar_t* kNoBarCaption = L"Error";

} // namespace

CModalDialog::CModalDialog(int templateId, HWND parent, DLGPROC dialogProc, int menuBarId)
    : m_templateId(templateId), m_menuBarId(menuBarId), m_parent(parent),
      m_dialogProc(dialogProc ? std::move(dialogProc) : DLGPROC(&CModalDialog::DialogProc)) {}

CModalDialog::~CModalDialog() {
    s_dialogs.EraseObject(this);
}

// ---- Running ---------------------------------------------------------------------------------------

int CModalDialog::DoModal() {
    std::string reason;
    const auto dialog = LoadResource(FindResource(RT_DIALOG, m_templateId & kTemplateIdMask), &reason);
    const std::intptr_t result =
        dialog ? DialogBoxIndirectParam(*dialog, m_parent, m_dialogProc, reinterpret_cast<LPARAM>(this))
               : kResultNotCreated;
    if (result == kResultNotCreated) {
        TraceLog(kTraceError, L"CModalDialog::DoModal: template %d: %s", m_templateId,
                 plat::Utf8ToWide(reason));
        VornUtils::ProcesarError(L"%s", CTranslator::GetInstance()->GetText(L"ERROR CREATING DIALOG"));
        return kResultNotCreated;
    }
    return static_cast<int>(result);
}

// ---- The dialog map --------------------------------------------------------------------------------

void CModalDialog::RegisterDialog(HWND hwnd, CModalDialog* dialog) {
    if (dialog == nullptr)
        return;
    s_dialogs.Enter(hwnd, dialog);
    dialog->m_hwnd = hwnd;
}

CModalDialog* CModalDialog::FromHandle(HWND hwnd) {
    return s_dialogs.Find(hwnd);
}

std::size_t CModalDialog::OpenDialogCount() {
    return s_dialogs.Size();
}

// ---- The procedure ---------------------------------------------------------------------------------

std::intptr_t CModalDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (message == WM_INITDIALOG)
            return Initialise(hwnd, message, wParam, lParam);
        CModalDialog* dialog = FromHandle(hwnd);
        if (dialog == nullptr)
            return 0;
        // The last message of the window: the handle never names a window again, so nothing may reach
        // the object through it after this one.
        if (message == WM_NCDESTROY)
            s_dialogs.Erase(hwnd);
        return dialog->Dispatch(hwnd, message, wParam, lParam);
    } catch (const CBaseException& fault) {
        fault.Show();
        return 0;
    }
}

std::intptr_t CModalDialog::Initialise(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    RegisterDialog(hwnd, reinterpret_cast<CModalDialog*>(lParam));
    SHINITDLGINFO shell;
    shell.hDlg = hwnd;
    shell.dwFlags = kInitDialogFlags;
    if (!SHInitDialog(shell))
        TraceLog(kTraceError, L"CModalDialog: SHInitDialog failed");
    SHSipPreference(hwnd, SIP_UP);
    CModalDialog* dialog = FromHandle(hwnd);
    return dialog != nullptr ? dialog->InitDialog(hwnd, message, wParam, lParam) : 0;
}

std::intptr_t CModalDialog::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Bar 157's Help: no dialog handles it itself.
        if (LOWORD(wParam) == CDialogSoftKeys::kHelpCommand) {
            ShowHelp();
            return 1;
        }
        return OnCommand(hwnd, message, wParam, lParam);
    case WM_NOTIFY:
        return OnNotify(hwnd, message, wParam, lParam);
    case WM_PAINT:
        return OnPaint(hwnd, message, wParam, lParam);
    case WM_CTLCOLORSTATIC:
        return OnCtlColorStatic(hwnd, message, wParam, lParam);
    default:
        return OnMessage(hwnd, message, wParam, lParam);
    }
}

// ---- Handlers --------------------------------------------------------------------------------------

int CModalDialog::InitDialog(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_menuBarId != 0) {
        SHMENUBARINFO bar;
        bar.hwndParent = hwnd;
        bar.nToolBarId = m_menuBarId;
        if (!SHCreateMenuBar(bar)) {
            TraceLog(kTraceError, L"CModalDialog: soft-key bar %d not created", m_menuBarId);
            const int shown = MessageBox(HWND{}, kNoBarText, kNoBarCaption, MB_OK);
            return shown != 0 ? kResultFail : kResultOutOfMemory;
        }
    }
    return OnInitDialog(hwnd, message, wParam, lParam);
}

int CModalDialog::OnInitDialog(HWND, UINT, WPARAM, LPARAM) {
    return 1;
}

int CModalDialog::OnMessage(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

int CModalDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    const int command = LOWORD(wParam);
    if (command == IDOK || command == IDCANCEL)
        EndDialog(hwnd, 0);
    return 1;
}

int CModalDialog::OnPaint(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

int CModalDialog::OnCtlColorStatic(HWND, UINT, WPARAM, LPARAM) {
    return 1;
}

int CModalDialog::OnNotify(HWND, UINT, WPARAM, LPARAM) {
    return 1;
}

// ---- Shared pieces ---------------------------------------------------------------------------------

void CModalDialog::SetMenuSoftKeys(int rightButton, int saveCommand) {
    CDialogSoftKeys::SetMenuTexts(m_hwnd, CDialogSoftKeys::kCancelButton, rightButton);
    CDialogSoftKeys::PutSaveItem(m_hwnd, rightButton, saveCommand);
}

void CModalDialog::SetChoiceSoftKeys(int rightButton) {
    CDialogSoftKeys::SetChoiceTexts(m_hwnd, CDialogSoftKeys::kCancelButton, rightButton);
}

bool CModalDialog::RaiseInputPanelOnEditFocus(HWND hwnd, WPARAM wParam) {
    if (HIWORD(wParam) != EN_SETFOCUS)
        return false;
    SHSipPreference(hwnd, SIP_UP);
    return true;
}
