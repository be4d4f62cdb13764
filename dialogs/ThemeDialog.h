// CThemeDialog: a Today theme chosen from the themes the phone's Today settings applet lists. The names
// are read out of the applet's own list, which is opened for the purpose and closed again.
#pragma once

#include <string>

#include "dialogs/ModalDialog.h"
#include "dialogs/ValueDialogs.h"

class CThemeDialog : public CModalDialog {
public:
    using Values = CValueDialogs::Theme;

    static constexpr int kTemplateId = 164;
    static constexpr int kResultSaved = 1;
    static constexpr int kResultCancelled = 2;
    static constexpr int kThemeList = 1064;
    static constexpr int kSaveCommandAlt = 40013;
    // The applet takes its time to show its list: reads of it, and the wait after its start and between
    // reads.
    static constexpr int kListReads = 10;
    static constexpr std::uint32_t kAppletWaitMs = 500;
    // The longest theme name taken, without its terminating zero.
    static constexpr int kMaxNameChars = 99;

    CThemeDialog(plat::ui::HWND parent, int templateId, Values values = {});

    const Values& GetValues() const { return m_values; }

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;

private:
    void FillThemes(plat::ui::HWND hwnd);
    void SetUpList(plat::ui::HWND list);
    void Save(plat::ui::HWND hwnd);

    Values m_values;
};
