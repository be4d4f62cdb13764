// What the value dialogs' tests share: choosing a combo item by taps, and ring-tone files on the test
// device that go again with the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/dialogs/Dialog.h"

namespace value_dialog_test {

// Opens the combo with a tap and taps the item in its list; an item below the shown ones is reached
// with the arrow keys of the open list.
inline void ChooseComboItem(plat::ui::HWND dialog, int comboId, int index) {
    using namespace plat::ui;
    const HWND combo = GetDlgItem(dialog, comboId);
    ASSERT_TRUE(TestDriver::TapControl(combo));
    RECT item{};
    if (ComboBoxControl::ItemRect(combo, index, item)) {
        TestDriver::Tap((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    } else {
        const int from = std::max(0, static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)));
        for (int i = from; i < index; ++i)
            TestDriver::Key(VK_DOWN);
        TestDriver::Key(VK_RETURN);
    }
    ASSERT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), index);
}

inline std::vector<std::wstring> ComboTexts(plat::ui::HWND dialog, int comboId) {
    using namespace plat::ui;
    const HWND combo = GetDlgItem(dialog, comboId);
    std::vector<std::wstring> texts;
    const auto count = SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
        texts.push_back(GetComboItemText(combo, i));
    return texts;
}

// Ring-tone files in a phone folder for the length of a test.
class RingTones {
public:
    RingTones(const wchar_t* phoneFolder, std::initializer_list<const wchar_t*> names)
        : m_folder(plat::HostPath(phoneFolder)) {
        std::filesystem::create_directories(m_folder);
        for (const wchar_t* name : names)
            std::ofstream(m_folder / name) << "RIFF";
    }
    ~RingTones() {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    RingTones(const RingTones&) = delete;
    RingTones& operator=(const RingTones&) = delete;

private:
    std::filesystem::path m_folder;
};

} // namespace value_dialog_test
