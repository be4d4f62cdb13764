// The ring tones the simulated phone offers: the sound files of its user-data and ROM ring folders.
#include "platform/device/SoundSettings.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "platform/core/Paths.h"

namespace plat {

namespace {

// Builds the ring tone list by scanning the chosen phone folders on the host disk and keeping
// files with these extensions. AddFolder sorts each folder by itself before appending, so user
// tones stay ahead of ROM tones. Entries must be lower case, since IsSoundFile lowers only the
// file's extension before comparing.
constexpr const wchar_t* kSoundExtensions[] = {L".wav", L".mid", L".midi", L".mp3", L".wma"};

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

bool IsSoundFile(const std::filesystem::path& file) {
    const std::wstring extension = Lower(file.extension().wstring());
    return std::any_of(std::begin(kSoundExtensions), std::end(kSoundExtensions),
                       [&](const wchar_t* known) { return extension == known; });
}

// Name order as the phone's lists show it: letters without regard to case, ties by the exact name.
bool ShownBefore(const std::wstring& a, const std::wstring& b) {
    // With "b.wav", "a.wav" and "A.wav" the order is "A.wav", "a.wav", "b.wav": the exact
    // comparison settles the tie.
    const std::wstring la = Lower(a), lb = Lower(b);
    return la != lb ? la < lb : a < b;
}

void AddFolder(const wchar_t* phoneFolder, std::vector<SoundFileInfo>& out) {
    std::error_code error;
    std::vector<std::wstring> names;
    // The error-code forms do not throw. A folder that cannot be opened gives an empty loop, and a
    // failed step ends the scan with the names found so far.
    for (std::filesystem::directory_iterator it(HostPath(phoneFolder), error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && IsSoundFile(it->path()))
            names.push_back(it->path().filename().wstring());
    }
    std::sort(names.begin(), names.end(), ShownBefore);
    // The host folder is replaced by the phone's: "Bell.mp3" in the ROM folder becomes
    // "\Windows\Rings\Bell.mp3", shown as "Bell".
    for (const std::wstring& name : names)
        out.push_back({std::wstring(phoneFolder) + L"\\" + name, SoundType::File,
                       std::filesystem::path(name).stem().wstring()});
}

} // namespace

std::vector<SoundFileInfo> SndGetSoundFileList(SoundEvent event, unsigned locations) {
    std::vector<SoundFileInfo> sounds;
    if (event != SoundEvent::RingLine1)
        return sounds;
    if (locations & kSoundLocationUserData)
        AddFolder(kUserRingTonesFolder, sounds);
    if (locations & kSoundLocationRom)
        AddFolder(kRomRingTonesFolder, sounds);
    return sounds;
}

} // namespace plat
