// Reading and setting a dialog's controls by id.
#include "platform/ui/dialogs/Dialog.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"

#include <algorithm>
#include <cwchar>
#include <limits>

namespace plat::ui {

bool SetDlgItemText(HWND dialog, int id, std::wstring_view text) {
    const HWND control = GetDlgItem(dialog, id);
    return control && SetWindowText(control, text);
}

std::wstring GetDlgItemText(HWND dialog, int id) {
    const HWND control = GetDlgItem(dialog, id);
    return control ? GetWindowText(control) : std::wstring();
}

UINT GetDlgItemText(HWND dialog, int id, wchar_t* buffer, int size) {
    if (!buffer || size <= 0) {
        return 0;
    }
    const std::wstring text = GetDlgItemText(dialog, id);
    const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
    std::wmemcpy(buffer, text.data(), count);
    buffer[count] = L'\0';
    return static_cast<UINT>(count);
}

bool SetDlgItemInt(HWND dialog, int id, int value, bool isSigned) {
    const std::wstring text =
        isSigned ? std::to_wstring(value) : std::to_wstring(static_cast<unsigned>(value));
    return SetDlgItemText(dialog, id, text);
}

int GetDlgItemInt(HWND dialog, int id, bool* translated, bool isSigned) {
    if (translated) {
        *translated = false;
    }
    const HWND control = GetDlgItem(dialog, id);
    if (!control) {
        return 0;
    }
    const std::wstring text = GetWindowText(control);
    std::size_t at = text.find_first_not_of(L' ');
    if (at == std::wstring::npos) {
        return 0;
    }
    const bool negative = isSigned && text[at] == L'-';
    at += negative ? 1 : 0;
    const long long limit = isSigned ? (negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                                 : std::numeric_limits<int>::max())
                                     : std::numeric_limits<unsigned>::max();
    long long value = 0;
    std::size_t digits = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at, ++digits) {
        value = value * 10 + (text[at] - L'0');
        if (value > limit) {
            return 0;
        }
    }
    if (digits == 0 || text.find_first_not_of(L' ', at) != std::wstring::npos) {
        return 0;
    }
    if (translated) {
        *translated = true;
    }
    return static_cast<int>(negative ? -value : value);
}

bool CheckDlgButton(HWND dialog, int id, UINT check) {
    const HWND button = GetDlgItem(dialog, id);
    if (!button) {
        return false;
    }
    SendMessage(button, BM_SETCHECK, check, 0);
    return true;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    const HWND button = GetDlgItem(dialog, id);
    return button ? static_cast<UINT>(SendMessage(button, BM_GETCHECK, 0, 0)) : 0;
}

bool CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    bool found = false;
    for (int id = firstId; id <= lastId; ++id) {
        if (const HWND button = GetDlgItem(dialog, id)) {
            SendMessage(button, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
            found = found || id == checkId;
        }
    }
    return found;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

} // namespace plat::ui
