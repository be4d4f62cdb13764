// The ring tones the phone offers: user data before ROM, each folder in name order, display names without
// extension, only sound files, and nothing from a folder that is not there.
#include "platform/core/Paths.h"
#include "platform/device/SoundSettings.h"
#include "tests/platform/device/TempDeviceFolderFixture.h"

#include <fstream>

namespace plat::test {
namespace {

using SoundFileListTest = TempDeviceFolderFixture;

// Each test puts small files into the device's ring tone folders and compares them with what
// SndGetSoundFileList returns. Touch turns the device path into a host path and creates the folder
// when it is missing, so a folder that was never touched stands for one that is not there. The
// fixture's fresh device folder keeps the tests' files apart.
void Touch(const wchar_t* folder, const wchar_t* name) {
    const auto host = HostPath(folder);
    std::filesystem::create_directories(host);
    std::ofstream(host / name) << "RIFF";
}

TEST_F(SoundFileListTest, UserTonesComeFirstEachFolderInNameOrder) {
    Touch(kRomRingTonesFolder, L"Alarm.wav");
    Touch(kRomRingTonesFolder, L"Beep.mid");
    // Made out of name order, so the order of creation cannot pass for sorting. One list sorted
    // across both folders would start with Alarm, not Bells.
    Touch(kUserRingTonesFolder, L"chime.wav");
    Touch(kUserRingTonesFolder, L"Bells.wav");
    // Must be left out, as it is no sound file.
    Touch(kUserRingTonesFolder, L"notes.txt");
    const auto sounds =
        SndGetSoundFileList(SoundEvent::RingLine1, kSoundLocationUserData | kSoundLocationRom);
    std::vector<std::pair<std::wstring, std::wstring>> got;
    for (const auto& sound : sounds) {
        EXPECT_EQ(sound.type, SoundType::File);
        got.emplace_back(sound.displayName, sound.path);
    }
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"Bells", L"\\My Documents\\My Ringtones\\Bells.wav"},
        {L"chime", L"\\My Documents\\My Ringtones\\chime.wav"},
        {L"Alarm", L"\\Windows\\Rings\\Alarm.wav"},
        {L"Beep", L"\\Windows\\Rings\\Beep.mid"},
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(SndGetSoundFileList(SoundEvent::RingLine1, kSoundLocationRom).size(), 2u);
}

TEST_F(SoundFileListTest, IsReadAfreshAndMissingFoldersGiveNothing) {
    const unsigned both = kSoundLocationUserData | kSoundLocationRom;
    EXPECT_TRUE(SndGetSoundFileList(SoundEvent::RingLine1, both).empty());
    Touch(kRomRingTonesFolder, L"Alarm.wav");
    ASSERT_EQ(SndGetSoundFileList(SoundEvent::RingLine1, both).size(), 1u);
    // The count goes from 0 to 1 and back to 0, so a list kept from an earlier call would fail
    // here.
    std::filesystem::remove_all(HostPath(kRomRingTonesFolder));
    EXPECT_TRUE(SndGetSoundFileList(SoundEvent::RingLine1, both).empty());
}

} // namespace
} // namespace plat::test
