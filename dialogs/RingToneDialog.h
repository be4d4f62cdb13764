// CRingToneDialog: the ring tone of a ring-tone action: the tone among the phone's ring tones, the ring
// type (one of seven ring scripts) and the volume (1 to 5); a tone can be played before it is saved.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/ModalDialog.h"
#include "dialogs/ValueDialogs.h"
#include "platform/core/Thread.h"

class CRingToneDialog : public CModalDialog {
public:
    using Values = CValueDialogs::RingTone;

    static constexpr int kTemplateId = 165;
    static constexpr int kResultSaved = 1;
    static constexpr int kResultCancelled = 2;
    static constexpr int kMinVolume = 1;
    static constexpr int kMaxVolume = 5;
    // Controls of the template.
    static constexpr int kTypeCombo = 1065;
    static constexpr int kToneCombo = 1066;
    static constexpr int kPlayButton = 1057;
    static constexpr int kVolumeEdit = 1112;
    static constexpr int kVolumeUpDown = 1113;
    static constexpr int kTypeLabel = 1105;
    static constexpr int kToneLabel = 1106;
    static constexpr int kVolumeLabel = 1111;
    // How long the dialog waits for a tone still being played when it goes.
    static constexpr std::uint32_t kPlayJoinMs = 2000;

    // The ring types in type order; the names are text keys.
    struct RingType {
        int type;
        const wchar_t* textKey;
        const wchar_t* script;
    };
    static const std::vector<RingType>& RingTypes();

    CRingToneDialog(plat::ui::HWND parent, int templateId, Values values = {});
    // Waits for the tones played, with a bound; one that overruns is abandoned.
    ~CRingToneDialog() override;

    const Values& GetValues() const { return m_values; }

    static std::optional<std::wstring> GetScriptForType(int type);
    // Exact and case-sensitive; -1 for a script of no row.
    static int GetTypeForScript(const std::wstring& script);
    // The path of the first ring tone with that display name; path is left alone when there is none.
    static bool FindSoundPath(const std::wstring& displayName, std::wstring& path);

protected:
    int OnInitDialog(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                     plat::ui::LPARAM lParam) override;
    int OnCommand(plat::ui::HWND hwnd, plat::ui::UINT message, plat::ui::WPARAM wParam,
                  plat::ui::LPARAM lParam) override;

private:
    void FillSounds(plat::ui::HWND hwnd);
    void FillRingTypes(plat::ui::HWND hwnd);
    void Play(plat::ui::HWND hwnd);
    void Save(plat::ui::HWND hwnd);

    Values m_values;
    std::vector<std::unique_ptr<plat::Thread>> m_players; // the UI thread's alone
};
