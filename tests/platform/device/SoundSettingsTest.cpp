// The ring tone of the simulated phone: kept where the phone's settings keep it; over-long paths refused.
#include "platform/device/SoundSettings.h"
#include "tests/platform/device/TempDeviceFolderFixture.h"

namespace plat::test {
namespace {

using SoundSettingsTest = TempDeviceFolderFixture;

// Sets the ring tone through the sound call and reads it back with RingToneFile, on a fresh device
// folder where it starts out empty.
TEST_F(SoundSettingsTest, RingToneIsKeptAndReadBack) {
    EXPECT_EQ(RingToneFile(), L"");
    ASSERT_TRUE(SndSetSound(SoundEvent::RingLine1, {L"\\Windows\\ring.wav", SoundType::File, L""}));
    EXPECT_EQ(RingToneFile(), L"\\Windows\\ring.wav");
}

TEST_F(SoundSettingsTest, RefusesPathsTooLongAndOtherTypes) {
    ASSERT_TRUE(SndSetSound(SoundEvent::RingLine1, {L"\\old.wav", SoundType::File, L""}));
    // A path of exactly kSoundPathMaxChars characters is accepted; one more is refused.
    EXPECT_TRUE(
        SndSetSound(SoundEvent::RingLine1, {std::wstring(kSoundPathMaxChars, L'a'), SoundType::File, L""}));
    EXPECT_FALSE(SndSetSound(SoundEvent::RingLine1,
                             {std::wstring(kSoundPathMaxChars + 1, L'a'), SoundType::File, L""}));
    EXPECT_FALSE(SndSetSound(SoundEvent::RingLine1, {L"\\x.wav", SoundType::None, L""}));
    // The two refused calls must leave the last accepted path in place, not clear it or restore
    // the older one.
    EXPECT_EQ(RingToneFile(), std::wstring(kSoundPathMaxChars, L'a'));
}

} // namespace
} // namespace plat::test
