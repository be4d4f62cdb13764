// Starts of phone programs: recorded in order with their arguments, refused for programs the phone does
// not have, failed once by the tester's error, and handed to the module registered for the command line;
// and the other pieces the program changes without reading back: the backlight driver, the beam device
// and call forwarding on the line.
#include "platform/device/ProgramStart.h"

#include <cstring>

#include "platform/device/BacklightDriver.h"
#include "platform/device/DeviceFile.h"
#include "platform/device/NamedEvent.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/device/Telephony.h"
#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"
#include "tests/platform/device/TempDeviceFolderFixture.h"

namespace plat::test {
namespace {

// Calls the program-start, backlight, beam and line functions as the program would, and checks
// their return codes together with what the simulated phone or the list of starts has recorded.
// Each test has a temporary device folder and a phone whose state is in memory; the phone is
// installed after the folder is set up and removed before it is torn down. Faults are set by
// updating the phone's state before the call they should affect.
class ProgramStartTest : public TempDeviceFolderFixture {
protected:
    void SetUp() override {
        TempDeviceFolderFixture::SetUp();
        SimulatedPhone::Install(std::make_unique<SimulatedPhone>(std::make_unique<MemoryPhoneStorage>()));
    }
    void TearDown() override {
        SimulatedPhone::Install(nullptr);
        TempDeviceFolderFixture::TearDown();
    }
};

TEST_F(ProgramStartTest, RecordsStartsOfKnownProgramsInOrder) {
    EXPECT_EQ(StartPhoneProgram(L"\\Windows\\ctlpnl.exe", L"cplmain.cpl,6"), kErrorSuccess);
    // A bare name is enough for a known program, and the shell characters must come back as plain
    // text.
    EXPECT_EQ(StartPhoneProgram(L"connsettings.exe", L"-a; rm -rf $HOME"), kErrorSuccess);
    // The file name is known but the folder is not, so the path counts as well.
    EXPECT_EQ(StartPhoneProgram(L"\\Temp\\ctlpnl.exe", L""), kErrorFileNotFound);
    EXPECT_EQ(StartPhoneProgram(L"game.exe", L""), kErrorFileNotFound);
    const auto starts = ProgramStarts();
    // The two refused starts leave no record.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].program, L"\\Windows\\ctlpnl.exe");
    EXPECT_EQ(starts[0].arguments, L"cplmain.cpl,6");
    EXPECT_EQ(starts[1].arguments, L"-a; rm -rf $HOME");
    ASSERT_TRUE(ClearProgramStarts());
    EXPECT_TRUE(ProgramStarts().empty());
}

TEST_F(ProgramStartTest, TheTestersErrorFailsTheNextStartOnly) {
    ASSERT_TRUE(SimulatedPhone::Get().Update([](PhoneState& s) { s.programStartError = 1157; }));
    // The tester's number comes back unchanged and is used up by this one start.
    EXPECT_EQ(StartPhoneProgram(kProgramControlPanel, L"x"), 1157u);
    EXPECT_EQ(StartPhoneProgram(kProgramControlPanel, L"x"), kErrorSuccess);
    // Two calls but one record, as the failed start is not listed.
    EXPECT_EQ(ProgramStarts().size(), 1u);
}

TEST_F(ProgramStartTest, ARegisteredModuleIsStartedForItsCommandLineOnly) {
    int started = 0;
    const int id = RegisterPhoneProgram(L"viewer.exe", L"open", [&] { ++started; });
    // Letter case and the Windows folder make no difference to the match.
    EXPECT_EQ(StartPhoneProgram(L"\\Windows\\VIEWER.EXE", L"open"), kErrorSuccess);
    // The program is known, so the start succeeds, but its arguments differ from the registered
    // ones and the callback stays unused.
    EXPECT_EQ(StartPhoneProgram(L"viewer.exe", L"other"), kErrorSuccess);
    EXPECT_EQ(started, 1);
    UnregisterPhoneProgram(id);
    // Only the registration made this name known, so without it the program is not found.
    EXPECT_EQ(StartPhoneProgram(L"viewer.exe", L"open"), kErrorFileNotFound);
    EXPECT_EQ(started, 1);
}

TEST_F(ProgramStartTest, BacklightDriverTakesBothLevelsWhenItsEventIsSet) {
    RegKey key;
    ASSERT_EQ(RegCreateKeyEx(RegRoot::HKCU, kBacklightKey, key), kErrorSuccess);
    // The handle served to create the key; the writes below name the key by root and path.
    RegCloseKey(key);
    ASSERT_EQ(RegistrySetDWORD(RegRoot::HKCU, kBacklightKey, kBacklightBatteryValue, 3), kErrorSuccess);
    ASSERT_EQ(RegistrySetDWORD(RegRoot::HKCU, kBacklightKey, kBacklightAcValue, 42), kErrorSuccess);
    EXPECT_EQ(SimulatedPhone::Get().State().backlightSignals, 0) << "a write alone tells the driver nothing";
    const NamedEventHandle event = CreateNamedEvent(false, false, kBacklightChangeEvent);
    ASSERT_NE(event, 0u);
    // Setting the event makes the driver read both values, and the state below shows them without
    // a wait.
    EXPECT_TRUE(SetNamedEvent(event));
    EXPECT_TRUE(CloseNamedEvent(event));
    EXPECT_FALSE(SetNamedEvent(event));
    const PhoneState state = SimulatedPhone::Get().State();
    EXPECT_EQ(state.backlightBattery, 3);
    EXPECT_EQ(state.backlightAc, PhoneState{}.backlightAc) << "42 is no level";
    // Still one, as setting the closed event was refused and reached no driver.
    EXPECT_EQ(state.backlightSignals, 1);
}

TEST_F(ProgramStartTest, BeamDeviceKeepsTheControlsOfItsLastOpening) {
    const DeviceFileHandle beam =
        CreateDeviceFile(kBeamDevice, kGenericRead | kGenericWrite, 0, kOpenExisting);
    ASSERT_NE(beam, kNoDeviceFile);
    // The mode is a 32-bit value with its low byte first, so these bytes are 1 and show up as ":1"
    // in the record.
    const uint8_t mode[4] = {1, 0, 0, 0};
    EXPECT_TRUE(DeviceIoControl(beam, kIoctlBeamOn));
    EXPECT_TRUE(DeviceIoControl(beam, kIoctlBeamMode, mode));
    EXPECT_FALSE(DeviceIoControl(beam, kIoctlBeamMode)) << "the mode needs its input";
    EXPECT_FALSE(DeviceIoControl(beam, 0x1234));
    EXPECT_TRUE(CloseDeviceFile(beam));
    EXPECT_FALSE(DeviceIoControl(beam, kIoctlBeamOff));
    // Just the two accepted controls are recorded. The mode without input, the unknown code and
    // the control after closing leave no trace, so the beam also still counts as on.
    EXPECT_EQ(SimulatedPhone::Get().State().beamIoctls, L"0x01040004 0x01040020:1");
    EXPECT_EQ(SimulatedPhone::Get().State().beamOn, 1);
    EXPECT_EQ(CreateDeviceFile(L"COM1:", kGenericRead, 0, kOpenExisting), kNoDeviceFile);
    ASSERT_TRUE(SimulatedPhone::Get().Update([](PhoneState& s) { s.failBeamMissing = 1; }));
    EXPECT_EQ(CreateDeviceFile(kBeamDevice, kGenericRead, 0, kOpenExisting), kNoDeviceFile);
    // Refused openings must not count as open files.
    EXPECT_EQ(OpenDeviceFiles(), 0);
}

TEST_F(ProgramStartTest, AForwardListThatCannotBeReadIsRefusedAtOnce) {
    HLineApp app = 0;
    ASSERT_EQ(lineInitializeEx(&app, 0, {}, nullptr), 0);
    HLine line = 0;
    ASSERT_EQ(lineOpen(app, 0, &line, 0x20000, 1), 0);
    std::vector<uint8_t> list(97, 0);
    // The last two words are the length and offset of the address: 40 bytes from 90 would end at
    // 130, beyond the 97 bytes of the list.
    const uint32_t header[8] = {97, 1, kLineForwardModeUnconditional, 0, 0, 0, 40, 90}; // past the end
    std::memcpy(list.data(), header, sizeof(header));
    EXPECT_EQ(static_cast<uint32_t>(lineForward(line, false, 0, list, 1)), kLineErrInvalAddress);
    // Now the address lies inside the list, 4 bytes from 56, but "12" in UTF-16 fills them and
    // leaves no room for a terminator.
    const uint32_t noTerminator[8] = {97, 1, kLineForwardModeUnconditional, 0, 0, 0, 4, 56};
    std::memcpy(list.data(), noTerminator, sizeof(noTerminator));
    list[56] = '1';
    list[58] = '2';
    EXPECT_EQ(static_cast<uint32_t>(lineForward(line, false, 0, list, 1)), kLineErrInvalAddress);
    EXPECT_EQ(LineErrorName(kLineErrOperationFailed), L"LINEERR_OPERATIONFAILED");
    // A code without a name is shown in hexadecimal.
    EXPECT_EQ(LineErrorName(0x80000099), L"LINEERR 0x80000099");
    lineClose(line);
    lineShutdown(app);
}

} // namespace
} // namespace plat::test
