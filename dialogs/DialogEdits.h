// CDialogEdits: the value dialogs' reading of a text field: what the edit holds, up to the longest text
// the program keeps, replaces the field unless the edit was emptied.
#pragma once

#include <cstddef>
#include <string>

#include "platform/ui/WindowTypes.h"

class CDialogEdits {
public:
    // A path or a text of the program's records, without its terminating zero.
    static constexpr std::size_t kMaxTextChars = 259;

    // Limits the edit to kMaxTextChars and shows the text.
    static void Show(plat::ui::HWND dialog, int editId, const std::wstring& text);
    // The edit's text (at most kMaxTextChars) replaces the field when it is not empty; false when empty.
    static bool TakeTyped(plat::ui::HWND dialog, int editId, std::wstring& field);
};
