// CDialogSoftKeys: the soft-key texts and the Save item of the dialogs and pages.
#include "dialogs/DialogSoftKeys.h"

#include <vector>

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"

using namespace plat::ui;

namespace {

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

} // namespace

bool CDialogSoftKeys::SetButtonText(HWND bar, int buttonId, const std::wstring& text) {
    std::vector<wchar_t> buffer(text.begin(), text.end());
    buffer.push_back(L'\0');
    TBBUTTONINFO info;
    info.dwMask = TBIF_TEXT;
    info.pszText = buffer.data();
    info.cchText = static_cast<int>(buffer.size());
    return SendMessage(bar, TB_SETBUTTONINFO, static_cast<WPARAM>(buttonId),
                       reinterpret_cast<LPARAM>(&info)) != 0;
}

bool CDialogSoftKeys::SetTexts(HWND window, int leftButton, const std::wstring& left, int rightButton,
                               const std::wstring& right) {
    const HWND bar = SHFindMenuBar(window);
    if (!bar) {
        TraceLog(kTraceError, L"CDialogSoftKeys: window %d has no soft-key bar",
                 static_cast<int>(window.value));
        return false;
    }
    const bool done = SetButtonText(bar, leftButton, left) && SetButtonText(bar, rightButton, right);
    if (!done)
        TraceLog(kTraceError, L"CDialogSoftKeys: the bar lacks button %d or %d", leftButton, rightButton);
    return done;
}

bool CDialogSoftKeys::SetMenuTexts(HWND window, int leftButton, int rightButton) {
    return SetTexts(window, leftButton, T(L"CANCEL"), rightButton, T(L"MENU_MENU"));
}

bool CDialogSoftKeys::SetChoiceTexts(HWND window, int leftButton, int rightButton) {
    return SetTexts(window, leftButton, T(L"CANCEL"), rightButton, std::wstring());
}

bool CDialogSoftKeys::PutSaveItem(HWND window, int rightButton, int saveCommand) {
    const HWND bar = SHFindMenuBar(window);
    const HMENU menu = MenuFromParam(static_cast<std::uintptr_t>(
        SendMessage(bar, SHCMBM_GETSUBMENU, 0, static_cast<LPARAM>(rightButton))));
    if (!bar || !menu) {
        TraceLog(kTraceError, L"CDialogSoftKeys: button %d has no pop-up", rightButton);
        return false;
    }
    DeleteMenu(menu, 0, MF_BYPOSITION);
    if (!InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, static_cast<std::uintptr_t>(saveCommand),
                    T(L"SAVE"))) {
        TraceLog(kTraceError, L"CDialogSoftKeys: could not insert item %d", saveCommand);
        return false;
    }
    return true;
}
