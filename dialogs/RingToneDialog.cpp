// CRingToneDialog: the two combos filled from the phone's ring tones and the ring-type table, the
// volume up-down, the tone played through the shell on a thread of the dialog's own, and the save.
#include "dialogs/RingToneDialog.h"

#include <algorithm>

#include "dialogs/DialogSoftKeys.h"
#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/device/ShellOpen.h"
#include "platform/device/SoundSettings.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ButtonControl.h"
#include "platform/ui/controls/ComboBoxControl.h"
#include "platform/ui/controls/UpDownControl.h"
#include "platform/ui/dialogs/Dialog.h"

using namespace plat::ui;

namespace {

constexpr unsigned kRingToneLocations = plat::kSoundLocationUserData | plat::kSoundLocationRom;
constexpr std::intptr_t kNoType = -1;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

std::vector<plat::SoundFileInfo> RingTones() {
    return plat::SndGetSoundFileList(plat::SoundEvent::RingLine1, kRingToneLocations);
}

int AddItem(HWND combo, const std::wstring& text, std::intptr_t data) {
    const auto index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
    return static_cast<int>(index);
}

int Selection(HWND hwnd, int combo) {
    return static_cast<int>(SendMessage(GetDlgItem(hwnd, combo), CB_GETCURSEL, 0, 0));
}

} // namespace

const std::vector<CRingToneDialog::RingType>& CRingToneDialog::RingTypes() {
    static const std::vector<RingType> types = {
        {0, L"RING", L"apw0r"},
        {1, L"INCREASING RING", L"c50apw3c150r"},
        {2, L"RING ONCE", L"p"},
        {3, L"VIBRATE", L"av3w3r"},
        {4, L"VIBRATE AND RING", L"av0pw3r"},
        {5, L"VIBRATE AFTER RING", L"v3w3apw3r"},
        {6, L"NONE", L"a"},
    };
    return types;
}

CRingToneDialog::CRingToneDialog(HWND parent, int templateId, Values values)
    : CModalDialog(templateId, parent, nullptr, CDialogSoftKeys::kMenuBar), m_values(std::move(values)) {}

CRingToneDialog::~CRingToneDialog() {
    for (const auto& player : m_players) {
        if (!player->Join(kPlayJoinMs)) {
            TraceLog(kTraceWarning, L"CRingToneDialog: a tone still playing was left to end on its own");
            player->Abandon();
        }
    }
}

std::optional<std::wstring> CRingToneDialog::GetScriptForType(int type) {
    for (const RingType& row : RingTypes())
        if (row.type == type)
            return row.script;
    return std::nullopt;
}

int CRingToneDialog::GetTypeForScript(const std::wstring& script) {
    for (const RingType& row : RingTypes())
        if (script == row.script)
            return row.type;
    return -1;
}

bool CRingToneDialog::FindSoundPath(const std::wstring& displayName, std::wstring& path) {
    for (const plat::SoundFileInfo& sound : RingTones()) {
        if (sound.displayName == displayName) {
            path = sound.path;
            return true;
        }
    }
    return false;
}

int CRingToneDialog::OnInitDialog(HWND hwnd, UINT, WPARAM, LPARAM) {
    FillSounds(hwnd);
    FillRingTypes(hwnd);
    SetWindowText(hwnd, T(L"DIALOG_RING_TITLE"));
    SetDlgItemText(hwnd, kTypeLabel, T(L"DIALOG_PROFILES_TYPE"));
    SetDlgItemText(hwnd, kToneLabel, T(L"DIALOG_PROFILES_TONE"));
    SetDlgItemText(hwnd, kPlayButton, T(L"DIALOG_PROFILES_PLAY"));
    SetDlgItemText(hwnd, kVolumeLabel, T(L"VOLUME"));
    const HWND upDown = GetDlgItem(hwnd, kVolumeUpDown);
    SendMessage(upDown, UDM_SETRANGE, 0, MAKELPARAM(kMaxVolume, kMinVolume));
    SendMessage(upDown, UDM_SETPOS, 0, MAKELPARAM(std::clamp(m_values.volume, kMinVolume, kMaxVolume), 0));
    SetMenuSoftKeys(CDialogSoftKeys::kMenuButton, CDialogSoftKeys::kSaveCommand);
    return 1;
}

void CRingToneDialog::FillSounds(HWND hwnd) {
    const HWND combo = GetDlgItem(hwnd, kToneCombo);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    AddItem(combo, L"", 0);
    int selected = -1;
    for (const plat::SoundFileInfo& sound : RingTones()) {
        const int index = AddItem(combo, sound.displayName, 0);
        if (selected < 0 && sound.path == m_values.filePath)
            selected = index;
    }
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void CRingToneDialog::FillRingTypes(HWND hwnd) {
    const HWND combo = GetDlgItem(hwnd, kTypeCombo);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    const int empty = AddItem(combo, L"", kNoType);
    const int presetType = m_values.ringScript.empty() ? -1 : GetTypeForScript(m_values.ringScript);
    int selected = empty;
    for (const RingType& row : RingTypes()) {
        const int index = AddItem(combo, T(row.textKey), row.type);
        if (row.type == presetType)
            selected = index;
    }
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int CRingToneDialog::OnCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
    if (HIWORD(wParam) != BN_CLICKED)
        return 0;
    switch (LOWORD(wParam)) {
    case IDOK:
    case CDialogSoftKeys::kSaveCommand:
        Save(hwnd);
        return 1;
    case IDCANCEL:
        EndDialog(hwnd, kResultCancelled);
        return 1;
    case kPlayButton:
        Play(hwnd);
        return 1;
    default:
        return 0;
    }
}

void CRingToneDialog::Play(HWND hwnd) {
    const int tone = Selection(hwnd, kToneCombo);
    std::wstring path;
    if (tone <= 0 || !FindSoundPath(GetComboItemText(GetDlgItem(hwnd, kToneCombo), tone), path)) {
        VornUtils::TextBox(hwnd, L"%s", T(L"PLEASE FILL DATA"));
        return;
    }
    std::erase_if(m_players, [](const auto& player) { return !player->IsRunning() && player->Join(0); });
    auto player = std::make_unique<plat::Thread>();
    const bool started = player->Start([path] {
        plat::ShellExecuteInfo open;
        open.file = path;
        if (!plat::ShellExecuteEx(open))
            TraceLog(kTraceWarning, L"CRingToneDialog: the shell did not take the tone to play");
    });
    if (!started) {
        TraceLog(kTraceError, L"CRingToneDialog: no thread to play the tone");
        return;
    }
    m_players.push_back(std::move(player));
}

void CRingToneDialog::Save(HWND hwnd) {
    const int tone = Selection(hwnd, kToneCombo);
    if (tone > 0) {
        m_values.displayName = GetComboItemText(GetDlgItem(hwnd, kToneCombo), tone);
        m_values.volume = static_cast<int>(SendMessage(GetDlgItem(hwnd, kVolumeUpDown), UDM_GETPOS, 0, 0));
        FindSoundPath(m_values.displayName, m_values.filePath);
        const HWND types = GetDlgItem(hwnd, kTypeCombo);
        const int type = Selection(hwnd, kTypeCombo);
        if (type >= 0) {
            const auto data = SendMessage(types, CB_GETITEMDATA, static_cast<WPARAM>(type), 0);
            if (const auto script = GetScriptForType(static_cast<int>(data)))
                m_values.ringScript = *script;
        }
    } else {
        m_values.displayName.clear();
        m_values.filePath.clear();
    }
    EndDialog(hwnd, kResultSaved);
}
