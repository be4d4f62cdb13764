// COptionDialogTimeLimit: the nine options in their grid, and the custom choice that asks hours and
// minutes and keeps the pop-up open when that dialog is cancelled.
#include "dialogs/OptionDialogTimeLimit.h"

#include "dialogs/CustomTimeDialog.h"
#include "platform/ui/Windowing.h"

using namespace plat::ui;

namespace {

struct OptionRow {
    const wchar_t* configId;
    int id;
};

constexpr OptionRow kOptions[] = {
    {L"time_limit_none", COptionDialogTimeLimit::kNoLimit},
    {L"time_limit_1", 1},
    {L"time_limit_5", 5},
    {L"time_limit_10", 10},
    {L"time_limit_30", 30},
    {L"time_limit_60", 60},
    {L"time_limit_120", 120},
    {L"time_limit_custom", COptionDialogTimeLimit::kCustomId},
    {L"cancel", COptionDialog::kCancelId},
};

constexpr int kGridLeft = 5;
constexpr int kGridGap = 5;
constexpr int kRowGap = 2;

} // namespace

COptionDialogTimeLimit::COptionDialogTimeLimit(std::wstring title, int x, int y, int width, int height,
                                               HWND parent, CBaseWindow* owner)
    : COptionDialog(std::move(title), x, y, width, height, parent, owner) {
    if (owner != nullptr && owner->GetResolutionMode() == kResolutionHigh) {
        // Twice the size about the same centre.
        m_x -= m_width / 2;
        m_width *= 2;
        m_height *= 2;
    }
}

bool COptionDialogTimeLimit::InitGUI(HINSTANCE, const std::wstring&, int) {
    if (!CreatePopupWindow(kClassName, m_x, m_y, m_width, m_height))
        return false;
    for (const OptionRow& row : kOptions) {
        auto option = MakeOption(row.configId, row.id);
        if (row.id == kCancelId)
            m_cancel = option.get();
        AddOption(std::move(option));
    }
    LayOutGrid();
    FitAndShow();
    return true;
}

void COptionDialogTimeLimit::LayOutGrid() {
    int x = kGridLeft;
    int y = kOptionsTop;
    int count = 0;
    for (const auto& option : m_options) {
        if (count >= kOptionsPerRow) {
            y += option->GetHeight() + kRowGap;
            x = kGridLeft;
            count = 0;
        }
        option->SetX(x);
        option->SetY(y);
        option->Create();
        x += option->GetWidth() + kGridGap;
        ++count;
    }
}

LRESULT COptionDialogTimeLimit::OnCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != kCustomId)
        return COptionDialog::OnCommand(hwnd, message, wParam, lParam);
    HandleTap([&] {
        CCustomTimeDialog dialog(hwnd, CCustomTimeDialog::kTemplateId);
        if (dialog.DoModal() != CCustomTimeDialog::kResultSaved)
            return;
        m_customMinutes = dialog.GetTotalMinutes();
        ShowWindow(hwnd, SW_HIDE);
        RestoreParent();
        EndWithResult(hwnd, kCustomId);
    });
    return 0;
}
