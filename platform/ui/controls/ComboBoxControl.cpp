// The drop-down list combo box.
#include "platform/ui/controls/ComboBoxControl.h"

#include "platform/ui/Windowing.h"

#include <cwchar>

namespace plat::ui {

std::wstring GetComboItemText(HWND combo, int index) {
    const LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = GetComboItemText(combo, index, text.data(), text.size());
    text.resize(copied < 0 ? 0 : static_cast<std::size_t>(copied));
    return text;
}

LRESULT GetComboItemText(HWND combo, int index, wchar_t* buffer, std::size_t size) {
    if (!buffer || size == 0) {
        return CB_ERR;
    }
    const LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) {
        buffer[0] = L'\0';
        return CB_ERR;
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length), size - 1);
    std::wmemcpy(buffer, text.data(), count);
    buffer[count] = L'\0';
    return static_cast<LRESULT>(count);
}

} // namespace plat::ui
