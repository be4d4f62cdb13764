// CPlaceDialog: the place's texts and icon, and storing a new or edited place.
#include "dialogs/PlaceDialog.h"

#include "data/DB.h"
#include "data/StrPeriod.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "dialogs/ChooseIconDialog.h"
#include "foundation/BaseException.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/gdi/Gdi.h"
#include "schedule/ScheduleEngine.h"
#include "skin/ImageCache.h"

using namespace plat::ui;

namespace {

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

CDB& Database() {
    CDB* db = CDB::GetInstance();
    if (db == nullptr)
        throw CBaseException(L"No database");
    return *db;
}

// The label's rectangle in the dialog's client coordinates.
bool ClientRectOf(HWND dialog, HWND control, RECT& out) {
    if (!GetWindowRect(control, out))
        return false;
    POINT topLeft{out.left, out.top};
    POINT bottomRight{out.right, out.bottom};
    if (!ScreenToClient(dialog, topLeft) || !ScreenToClient(dialog, bottomRight))
        return false;
    out = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    return true;
}

void PaintIcon(HDC dc, const RECT& label, HBITMAP icon) {
    BITMAP size;
    if (!GetObject(icon, size))
        return;
    const int gap = CPlaceDialog::kFrameGap;
    const int border = CPlaceDialog::kFrameBorder;
    const HBRUSH brush = CreateSolidBrush(CPlaceDialog::kFrameColour);
    const RECT frame{label.left, label.bottom + gap, label.left + size.bmWidth + 2 * border,
                     label.bottom + gap + size.bmHeight + 2 * border};
    FillRect(dc, frame, brush);
    DeleteObject(brush);
    const HDC memory = CreateCompatibleDC(dc);
    const HBITMAP previous = SelectObject(memory, icon);
    BitBlt(dc, label.left + border, label.bottom + gap + border, size.bmWidth, size.bmHeight, memory, 0, 0,
           SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory); // the cached bitmap stays the cache's
}

} // namespace

CPlaceDialog::CPlaceDialog(HWND parent, int templateId, CStrPlace* target, bool isNew, int* customise)
    : CModalDialog(templateId, parent, nullptr, kMenuBar), m_target(target), m_isNew(isNew),
      m_customise(customise) {}

int CPlaceDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    if (m_isNew) {
        m_working.SetImage(CTablePlaces::kDefaultImage);
    } else {
        Database().GetPlaces()->FindAndFill(*m_target);
        m_working = *m_target;
        if (m_working.GetImage().empty())
            m_working.SetImage(CTablePlaces::kDefaultImage);
    }
    // The table keeps this much of each text: the edits take no more, so what is stored is what was typed.
    for (const int edit : {kNameEdit, kDescriptionEdit})
        SendDlgItemMessage(hwnd, edit, EM_LIMITTEXT, CTablePlaces::kMaxText, 0);
    SetDlgItemText(hwnd, kNameEdit, m_working.GetName());
    SetDlgItemText(hwnd, kDescriptionEdit, m_working.GetDescription());
    SetWindowText(hwnd, T(L"DIALOG_ADD_PLACE_TITLE"));
    SetDlgItemText(hwnd, kNameLabel, T(L"DIALOG_ADD_PLACE_NAME"));
    SetDlgItemText(hwnd, kDescriptionLabel, T(L"DIALOG_ADD_PLACE_DESCRIPTION"));
    SetDlgItemText(hwnd, kChangeIconButton, T(L"DIALOG_ADD_PLACE_CHANGE_ICON"));
    SetMenuSoftKeys(kMenuButton, kSaveCommand);
    return 1;
}

int CPlaceDialog::OnPaint(HWND hwnd, UINT, WPARAM, LPARAM) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd, paint);
    if (!dc)
        return 0;
    // An image that cannot be loaded (an imported place, another theme) shows no icon.
    const HBITMAP icon = m_working.GetImage().empty() ? HBITMAP{} : LoadImageCached(m_working.GetImage());
    RECT label;
    if (icon && ClientRectOf(hwnd, GetDlgItem(hwnd, kDescriptionLabel), label))
        PaintIcon(dc, label, icon);
    EndPaint(hwnd, paint);
    return 0;
}

int CPlaceDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    if (RaiseInputPanelOnEditFocus(hwnd, wParam))
        return 1;
    switch (LOWORD(wParam)) {
    case IDOK:
    case kSaveCommand:
        if (m_isNew)
            CreatePlace();
        else
            UpdatePlace();
        break;
    case IDCANCEL:
        EndDialog(hwnd, 2);
        break;
    case kChangeIconButton:
        ChooseIcon();
        break;
    default:
        break;
    }
    return 1;
}

void CPlaceDialog::ChooseIcon() {
    CChooseIconDialog icons(GetHWND(), CChooseIconDialog::kTemplates.ForDialog());
    if (icons.DoModal() == 1) {
        const std::vector<std::wstring>& names = icons.GetFileNames();
        const int chosen = icons.GetChosenKey();
        if (chosen >= 0 && static_cast<std::size_t>(chosen) < names.size())
            m_working.SetImage(names[static_cast<std::size_t>(chosen)]);
    }
    InvalidateRect(GetHWND(), nullptr, true);
}

bool CPlaceDialog::ReadTexts() {
    const std::wstring name = GetDlgItemText(GetHWND(), kNameEdit);
    const std::wstring description = GetDlgItemText(GetHWND(), kDescriptionEdit);
    if (name.empty() || description.empty()) {
        MessageBox(GetHWND(), T(L"PLEASE FILL DATA"), L"", MB_ICONERROR);
        return false;
    }
    m_working.SetName(name);
    m_working.SetDescription(description);
    return true;
}

void CPlaceDialog::CreatePlace() {
    if (!ReadTexts())
        return;
    *m_target = m_working;
    Database().GetPlaces()->Insert(*m_target);
    // The row exists from here on: whatever fails after it, the dialog ends as saved, so that a second
    // Save cannot store the place twice.
    m_isNew = false;
    m_working.SetKey(m_target->GetKey());
    try {
        OfferDefaultPeriod();
    } catch (const CBaseException& fault) {
        fault.Show();
    }
    ChangeInDB();
    EndDialog(GetHWND(), 1);
}

void CPlaceDialog::OfferDefaultPeriod() {
    if (VornUtils::QuestionBox(GetHWND(), T(L"CONFIRM CREATE DEFAULT SCHEDULE")) != VornUtils::kAnswerYes)
        return;
    CStrPeriod period;
    period.SetBegin(plat::SystemTime{});
    period.SetEnd(plat::SystemTime{});
    period.SetIdPlace(m_target->GetKey());
    period.SetName(T(L"NAME DEFAULT TIME FRAME"));
    // Straight into the table: a whole-day period is what the schedule's own checks refuse.
    Database().GetPeriods()->Insert(period);
    const bool customiseNow =
        VornUtils::QuestionBox(GetHWND(), T(L"CONFIRM CUSTOMIZA ACTION")) == VornUtils::kAnswerYes;
    if (m_customise != nullptr)
        *m_customise = customiseNow ? 1 : 0;
}

void CPlaceDialog::UpdatePlace() {
    if (!ReadTexts())
        return;
    *m_target = m_working;
    Database().GetPlaces()->Update(*m_target);
    EndDialog(GetHWND(), 1);
}

void CPlaceDialog::ChangeInDB() {
    CScheduleEngine::GetInstance()->ChangeInDB();
}
