// CTimeFrameDialog: the pickers in hours and minutes set from the period, the translated texts and soft
// keys, and the save through the schedule engine.
#include "dialogs/TimeFrameDialog.h"

#include "dialogs/DialogSoftKeys.h"
#include "foundation/Translator.h"
#include "platform/core/Clock.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/TimePickerControl.h"
#include "platform/ui/dialogs/Dialog.h"
#include "schedule/ScheduleEngine.h"

using namespace plat::ui;

namespace {

constexpr const wchar_t* kTimeFormat = L"HH:mm";

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

// Today, at the hour and minute of the period's time.
void SetPicker(HWND hwnd, int id, const plat::SystemTime& time) {
    SYSTEMTIME shown = plat::GetLocalTime();
    shown.hour = time.hour;
    shown.minute = time.minute;
    shown.second = 0;
    shown.milliseconds = 0;
    SendMessage(GetDlgItem(hwnd, id), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&shown));
}

SYSTEMTIME ReadPicker(HWND hwnd, int id) {
    SYSTEMTIME time = plat::GetLocalTime();
    SendMessage(GetDlgItem(hwnd, id), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    return time;
}

} // namespace

CTimeFrameDialog::CTimeFrameDialog(HWND parent, int templateId, CStrPeriod* period, bool isNew)
    : CModalDialog(templateId, parent, nullptr, kMenuBar), m_isNew(isNew), m_period(period) {}

int CTimeFrameDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    for (const int picker : {kBeginPicker, kEndPicker})
        SendMessage(GetDlgItem(hwnd, picker), DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(kTimeFormat));
    if (!m_isNew && m_period != nullptr) {
        SetDlgItemText(hwnd, kNameEdit, m_period->GetName());
        SetPicker(hwnd, kBeginPicker, m_period->GetBegin());
        SetPicker(hwnd, kEndPicker, m_period->GetEnd());
    }
    SetWindowText(hwnd, T(L"DIALOG_TIME_FRAME_TITLE"));
    SetDlgItemText(hwnd, kNameLabel, T(L"DIALOG_TIME_FRAME_NAME"));
    SetDlgItemText(hwnd, kBeginLabel, T(L"DIALOG_TIME_FRAME_BEGIN"));
    SetDlgItemText(hwnd, kEndLabel, T(L"DIALOG_TIME_FRAME_END"));
    SetMenuSoftKeys(kMenuButton, kSaveCommand);
    return 1;
}

int CTimeFrameDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    if (RaiseInputPanelOnEditFocus(hwnd, wParam))
        return 1;
    switch (LOWORD(wParam)) {
    case IDOK:
    case kSaveCommand:
        if (m_isNew)
            AddPeriod(hwnd);
        else
            UpdatePeriod(hwnd);
        return 1;
    case IDCANCEL:
        EndDialog(hwnd, kResultCancelled);
        return 1;
    default:
        return 0;
    }
}

bool CTimeFrameDialog::ReadInto(HWND hwnd, CStrPeriod& period) const {
    const SYSTEMTIME begin = ReadPicker(hwnd, kBeginPicker);
    const SYSTEMTIME end = ReadPicker(hwnd, kEndPicker);
    std::wstring name = GetDlgItemText(hwnd, kNameEdit);
    if (name.size() > static_cast<std::size_t>(kMaxNameChars))
        name.resize(kMaxNameChars);
    if (name.empty()) {
        MessageBox(hwnd, T(L"PLEASE FILL DATA"), L"", MB_OK | MB_ICONERROR);
        return false;
    }
    period.SetName(name);
    period.SetBegin(begin);
    period.SetEnd(end);
    return true;
}

void CTimeFrameDialog::AddPeriod(HWND hwnd) {
    // The caller's record changes only once the engine has taken the period.
    CStrPeriod edited = m_period != nullptr ? *m_period : CStrPeriod();
    if (m_period == nullptr || !ReadInto(hwnd, edited))
        return;
    if (!CScheduleEngine::GetInstance()->AddPeriod(edited))
        return;
    *m_period = edited;
    EndDialog(hwnd, kResultSaved);
}

void CTimeFrameDialog::UpdatePeriod(HWND hwnd) {
    // The caller's record changes only once the engine has taken the period.
    CStrPeriod edited = m_period != nullptr ? *m_period : CStrPeriod();
    if (m_period == nullptr || !ReadInto(hwnd, edited))
        return;
    if (!CScheduleEngine::GetInstance()->UpdatePeriod(edited))
        return;
    *m_period = edited;
    EndDialog(hwnd, kResultSaved);
}
