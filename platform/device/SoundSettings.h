// The sound settings of the simulated phone: the ring tone of line 1 and its ring volume, kept in the
// device registry where the phone's own settings keep them (HKCU "\ControlPanel\..."), and the overall
// sound setting (on, vibrate, none) with the wave-out volume, kept in the phone's state.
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

// All: the overall setting of every sound.
enum class SoundEvent { All = 0, RingLine1 = 1 };
// The phone's numbers; a stored type outside these reads back as it is.
enum class SoundType : int { On = 0, File = 1, Vibrate = 2, None = 3 };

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

// Sets the sound of an event; false for a path too long, an unknown type or a store failure. The ring
// tone takes a file; the overall setting takes its type only (suppressUi: the shell shows nothing).
bool SndSetSound(SoundEvent event, const SoundFileInfo& info, bool suppressUi = false);
// Reads the overall setting's type (path and display name stay empty); false when it cannot be read.
bool SndGetSound(SoundEvent event, SoundFileInfo& info);

// The wave-out volume of a device: the left channel in the low 16 bits, the right one in the high.
// Only device 0 is there; false for any other or a store failure.
bool WaveOutSetVolume(uint32_t device, uint32_t volume);
bool WaveOutGetVolume(uint32_t device, uint32_t& volume);
// The ring tone's file; empty when none was set.
std::wstring RingToneFile();

} // namespace plat
