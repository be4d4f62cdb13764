// The sound settings of the simulated phone: the ring tone of line 1 and its ring volume, kept in the
// device registry where the phone's own settings keep them (HKCU "\ControlPanel\...").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

constexpr const wchar_t* kRingToneKey = L"\\ControlPanel\\Sounds\\RingTone0";
constexpr const wchar_t* kRingToneSoundValue = L"Sound";
constexpr const wchar_t* kRingToneScriptValue = L"Script";
constexpr const wchar_t* kRingCategoryKey = L"\\ControlPanel\\SoundCategories\\Ring";
constexpr const wchar_t* kRingVolumeValue = L"InitVol";
// The longest sound-file path the settings take (without its terminating zero).
constexpr size_t kSoundPathMaxChars = 259;

enum class SoundEvent { RingLine1 };
enum class SoundType { None = 0, File = 1 };

struct SoundFileInfo {
    std::wstring path;
    SoundType type = SoundType::File;
    std::wstring displayName;
};

// Where the phone keeps ring tones; a list may take from several (the flags add up).
constexpr unsigned kSoundLocationUserData = 0x2; // "\My Documents\My Ringtones"
constexpr unsigned kSoundLocationRom = 0x4;      // "\Windows\Rings"
constexpr const wchar_t* kUserRingTonesFolder = L"\\My Documents\\My Ringtones";
constexpr const wchar_t* kRomRingTonesFolder = L"\\Windows\\Rings";

// The sound files the phone offers for an event: user data first, then ROM, each folder in name order,
// read afresh on every call. Paths are phone paths; the display name is the file name without its
// extension. A missing folder adds nothing.
std::vector<SoundFileInfo> SndGetSoundFileList(SoundEvent event, unsigned locations);

// Sets the sound of an event; false for a path too long, an unknown type or a registry failure.
bool SndSetSound(SoundEvent event, const SoundFileInfo& info);
// The ring tone's file; empty when none was set.
std::wstring RingToneFile();

} // namespace plat
