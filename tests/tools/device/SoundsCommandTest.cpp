// The device tool's ring tones: "sounds add" makes WAV files the phone then offers, in either folder,
// and refuses names that would leave it.
#include "tests/tools/device/DeviceToolTestSupport.h"

#include "platform/core/Paths.h"
#include "platform/device/SoundSettings.h"

#include <fstream>

namespace tvx_test {
namespace {

using SoundsCommandTest = DeviceToolTest;

// Tones are added by name and then looked for in three places: the tool's own listing, the phone's
// SndGetSoundFileList and the bytes of the file on the host. Names with a path separator, a
// missing name and an unknown verb exit with 2, and the empty listing that follows shows they
// added no tone.
TEST_F(SoundsCommandTest, AddMakesWavFilesThePhoneOffers) {
    const auto added = run({"sounds", "add", "Bells", "Chime"});
    ASSERT_EQ(added.code, 0) << added.err;
    EXPECT_EQ(added.out, "2 ring tones:\n  Bells  \\My Documents\\My Ringtones\\Bells.wav\n"
                         "  Chime  \\My Documents\\My Ringtones\\Chime.wav\n");
    ASSERT_EQ(run({"sounds", "add", "Alarm", "--rom"}).code, 0);
    const auto sounds = plat::SndGetSoundFileList(plat::SoundEvent::RingLine1,
                                                  plat::kSoundLocationUserData | plat::kSoundLocationRom);
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[2].path, L"\\Windows\\Rings\\Alarm.wav");
    std::ifstream wav(plat::HostPath(sounds[0].path), std::ios::binary);
    // A WAV file opens with "RIFF", a four-byte size and "WAVE", so 12 bytes are enough and bytes
    // 4 to 7 are not compared. If the file is missing, the buffer keeps its zeros and both checks
    // fail.
    std::string head(12, '\0');
    wav.read(head.data(), 12);
    EXPECT_EQ(head.substr(0, 4), "RIFF");
    EXPECT_EQ(head.substr(8, 4), "WAVE");
}

TEST_F(SoundsCommandTest, RefusesNamesOutsideTheFolderAndOtherVerbs) {
    EXPECT_EQ(run({"sounds", "add", "..\\..\\evil"}).code, 2);
    EXPECT_EQ(run({"sounds", "add", "a/b"}).code, 2);
    EXPECT_EQ(run({"sounds", "add"}).code, 2);
    EXPECT_EQ(run({"sounds", "remove"}).code, 2);
    EXPECT_EQ(run({"sounds"}).out, "0 ring tones:\n");
}

} // namespace
} // namespace tvx_test
