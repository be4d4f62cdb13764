// The sound settings of the simulated phone: the ring tone kept where the phone's settings keep it
// (over-long paths refused), the overall sound type and the wave-out volume with their faults.
#include "platform/device/SoundSettings.h"
#include "platform/device/SimulatedPhone.h"
#include "tests/platform/device/TempDeviceFolderFixture.h"

namespace plat::test {
namespace {

using SoundSettingsTest = TempDeviceFolderFixture;

// The tests write through SndSetSound or WaveOutSetVolume and read back through the matching call.
// The ring tone path is read by RingToneFile, the overall type by SndGetSound. Values and faults
// that these calls cannot produce are put straight into the simulated phone's state.
TEST_F(SoundSettingsTest, RingToneIsKeptAndReadBack) {
    EXPECT_EQ(RingToneFile(), L"");
    ASSERT_TRUE(SndSetSound(SoundEvent::RingLine1, {L"\\Windows\\ring.wav", SoundType::File, L""}));
    EXPECT_EQ(RingToneFile(), L"\\Windows\\ring.wav");
}

TEST_F(SoundSettingsTest, RefusesPathsTooLongAndOtherTypes) {
    ASSERT_TRUE(SndSetSound(SoundEvent::RingLine1, {L"\\old.wav", SoundType::File, L""}));
    // The limit itself is allowed and one character more is refused. The two refusals that follow
    // must leave this path in place, as the last check shows.
    EXPECT_TRUE(
        SndSetSound(SoundEvent::RingLine1, {std::wstring(kSoundPathMaxChars, L'a'), SoundType::File, L""}));
    EXPECT_FALSE(SndSetSound(SoundEvent::RingLine1,
                             {std::wstring(kSoundPathMaxChars + 1, L'a'), SoundType::File, L""}));
    EXPECT_FALSE(SndSetSound(SoundEvent::RingLine1, {L"\\x.wav", SoundType::None, L""}));
    EXPECT_EQ(RingToneFile(), std::wstring(kSoundPathMaxChars, L'a'));
}

TEST_F(SoundSettingsTest, TheOverallTypeIsWrittenAndReadBackWithItsFaults) {
    SoundFileInfo info;
    ASSERT_TRUE(SndGetSound(SoundEvent::All, info));
    EXPECT_EQ(info.type, SoundType::On); // a fresh device rings
    // The order makes each write a real change: from On to Vibrate, to None and back to On.
    for (const SoundType type : {SoundType::Vibrate, SoundType::None, SoundType::On}) {
        ASSERT_TRUE(SndSetSound(SoundEvent::All, {L"", type, L""}, true));
        ASSERT_TRUE(SndGetSound(SoundEvent::All, info));
        EXPECT_EQ(info.type, type);
    }
    // File is no overall type, and SndGetSound does not answer for the ring line.
    EXPECT_FALSE(SndSetSound(SoundEvent::All, {L"", SoundType::File, L""}, true));
    EXPECT_FALSE(SndGetSound(SoundEvent::RingLine1, info));

    auto& phone = SimulatedPhone::Get();
    // Set past SndSetSound, to show that an unknown type is passed on as its number.
    ASSERT_TRUE(phone.Update([](PhoneState& s) { s.soundType = 9; }));
    ASSERT_TRUE(SndGetSound(SoundEvent::All, info));
    EXPECT_EQ(static_cast<int>(info.type), 9);
    ASSERT_TRUE(phone.Update([](PhoneState& s) {
        s.failSoundRead = 1;
        s.failSoundWrite = 1;
    }));
    EXPECT_FALSE(SndGetSound(SoundEvent::All, info));
    EXPECT_FALSE(SndSetSound(SoundEvent::All, {L"", SoundType::Vibrate, L""}, true));
    // Read from the state because SndGetSound is failing; the 9 shows that the failed write
    // changed nothing.
    EXPECT_EQ(phone.State().soundType, 9);
}

TEST_F(SoundSettingsTest, TheWaveOutVolumeIsDeviceZeros) {
    uint32_t volume = 0;
    ASSERT_TRUE(WaveOutGetVolume(0, volume));
    EXPECT_EQ(volume, 0xFFFFu);
    ASSERT_TRUE(WaveOutSetVolume(0, 0x9999));
    ASSERT_TRUE(WaveOutGetVolume(0, volume));
    EXPECT_EQ(volume, 0x9999u);
    // Device 0 is the one that has a volume; for device 1 both calls fail.
    EXPECT_FALSE(WaveOutSetVolume(1, 0x3333));
    EXPECT_FALSE(WaveOutGetVolume(1, volume));
}

} // namespace
} // namespace plat::test
