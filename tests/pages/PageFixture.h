// Pages in a real sheet: the note page (an edit that it stores when it is left, a bar with Cancel and
// Menu, and counters of what reaches its handlers) and a sheet that runs pages as the options sheet does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "dialogs/DialogSoftKeys.h"
#include "dialogs/DialogTemplates.h"
#include "pages/PropertyPage.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/TabControl.h"
#include "platform/ui/dialogs/PropertySheet.h"

// Makes and runs the sheet of the pages, over no owner. The page base only asks whether a page has a
// sheet, so this object stands for one; it leaves the page map as the pages leave it.
class CTestSheet {
public:
    static constexpr const wchar_t* kTitle = L"Test sheet";

    CPropertySheetDialog* AsSheet() { return reinterpret_cast<CPropertySheetDialog*>(this); }

    std::intptr_t Run(const std::vector<CPropertyPage*>& pages, plat::ui::UINT start = 0) {
        std::vector<plat::ui::HPROPSHEETPAGE> handles;
        for (CPropertyPage* page : pages)
            handles.push_back(page->Create());
        plat::ui::PROPSHEETHEADER header;
        header.dwFlags = plat::ui::PSH_MAXIMIZE;
        header.pszCaption = kTitle;
        header.nPages = static_cast<plat::ui::UINT>(handles.size());
        header.nStartPage = start;
        header.phpage = handles.data();
        return plat::ui::PropertySheet(&header);
    }

    static void TapTab(plat::ui::HWND sheet, int index) {
        using namespace plat::ui;
        const HWND tabs = GetDlgItem(sheet, kPropertySheetTabId);
        RECT rect;
        ASSERT_TRUE(
            SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)));
        POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(tabs, point);
        TestDriver::Tap(point.x, point.y);
    }

    // Opens the combo box's list and taps the entry of that text, as a person chooses it.
    static void ChooseInCombo(plat::ui::HWND combo, const std::wstring& text) {
        using namespace plat::ui;
        const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
        for (int index = 0; index < count; ++index) {
            if (GetComboItemText(combo, index) != text)
                continue;
            // The open list reaches down over the controls below it: tap its field at the top.
            RECT field;
            ASSERT_TRUE(GetWindowRect(combo, field));
            TestDriver::Tap(field.left + 4, field.top + 5);
            RECT rect;
            ASSERT_TRUE(ComboBoxControl::ItemRect(combo, index, rect));
            TestDriver::Tap(rect.left + 4, rect.top + rect.height() / 2);
            return;
        }
        ADD_FAILURE() << "no such entry in the list";
    }
};

class CNotePage : public CPropertyPage {
public:
    static constexpr int kEditId = 1001;
    static constexpr CDialogTemplates kTemplates{9111, 9112, 9113};

    CNotePage(CPropertySheetDialog* sheet, std::wstring title, int menuBarId = CDialogSoftKeys::kMenuBar)
        : CPropertyPage(&CPropertyPage::DialogProc, menuBarId, sheet), m_title(std::move(title)) {}

    int GetDialogId() override { return templateId != 0 ? templateId : kTemplates.ForPage(); }
    std::wstring GetTitle() override { return m_title; }

    int templateId = 0; // 0: by the main window's orientation
    int initCalls = 0;
    int setActiveCalls = 0;
    int killActiveCalls = 0;
    int notifyCalls = 0;
    std::vector<int> commands; // menu and button commands; the edit's notices are left out
    std::wstring stored;
    // Runs first for each command (it may throw).
    std::function<void(int command)> onCommand;

protected:
    int OnInitDialog(plat::ui::HWND, plat::ui::UINT, plat::ui::WPARAM, plat::ui::LPARAM) override {
        ++initCalls;
        return 1;
    }
    int OnSetActive(plat::ui::HWND hwnd, plat::ui::UINT, plat::ui::WPARAM, plat::ui::LPARAM) override {
        ++setActiveCalls;
        CDialogSoftKeys::SetMenuTexts(hwnd, CDialogSoftKeys::kCancelButton, CDialogSoftKeys::kMenuButton);
        return 1;
    }
    int OnKillActive(plat::ui::HWND hwnd, plat::ui::UINT, plat::ui::WPARAM, plat::ui::LPARAM) override {
        ++killActiveCalls;
        stored = plat::ui::GetDlgItemText(hwnd, kEditId);
        return 1;
    }
    int OnNotify(plat::ui::HWND, plat::ui::UINT, plat::ui::WPARAM, plat::ui::LPARAM) override {
        ++notifyCalls;
        return 1;
    }
    int OnCommand(plat::ui::HWND, plat::ui::UINT, plat::ui::WPARAM wParam, plat::ui::LPARAM) override {
        if (plat::ui::HIWORD(wParam) != 0)
            return 1;
        const int command = plat::ui::LOWORD(wParam);
        commands.push_back(command);
        if (onCommand)
            onCommand(command);
        if (command == CDialogSoftKeys::kCancelButton)
            CloseSheet();
        return 1;
    }

private:
    std::wstring m_title;
};
