// The phone's state in device.db: shared with another process, and published in the registry.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Paths.h"
#include "platform/device/PhoneRegistryMirror.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/registry/DeviceDb.h"
#include "platform/registry/Registry.h"
#include "tests/platform/device/TempDeviceFolderFixture.h"

namespace plat::test {
namespace {

// Exercises a simulated phone whose state lives in a database file inside a device folder made for
// the test. State set through one phone object has to reach a second object on the same file, the
// registry and registered observers. The automatic watcher is off for the length of each test, so
// a foreign write is noticed when the test asks for the check.
class DevicePhoneStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test's name go into the folder name, so tests of one run do not
        // share a database.
        m_folder = std::filesystem::temp_directory_path() /
                   ("tvx-device-phone-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        setenv("TAVRENOLIX_DEVICE", m_folder.c_str(), 1);
        DeviceDb::SetWatcherEnabled(false);
    }
    void TearDown() override {
        SimulatedPhone::Install(nullptr);
        DeviceDb::SetWatcherEnabled(true);
        unsetenv("TAVRENOLIX_DEVICE");
        std::filesystem::remove_all(m_folder);
    }
    std::filesystem::path m_folder;
};

uint32_t RegistryNumber(std::wstring_view key, std::wstring_view name) {
    // Starts from a value that the tests do not expect, so a failed read is not mistaken for a
    // real 0.
    uint32_t value = 0xDEAD;
    EXPECT_EQ(0u, RegistryGetDWORD(RegRoot::HKLM, key, name, value));
    return value;
}

TEST_F(DevicePhoneStorageTest, AFreshDeviceStartsWithTheDefaultPhoneAndKeepsChanges) {
    {
        // The inner scope destroys the first phone, so what the second one shows must come from
        // storage. The non-ASCII letter checks the text encoding on the way.
        SimulatedPhone phone(MakeDevicePhoneStorage());
        EXPECT_EQ(PhoneState{}, phone.State());
        ASSERT_TRUE(phone.Update([](PhoneState& s) {
            s.cellId = 4242;
            s.oemInfo = L"Über phone";
        }));
    }
    SimulatedPhone again(MakeDevicePhoneStorage());
    EXPECT_EQ(4242, again.State().cellId);
    EXPECT_EQ(L"Über phone", again.State().oemInfo);
}

TEST_F(DevicePhoneStorageTest, RadioAndPowerArePublishedInTheRegistry) {
    SimulatedPhone phone(MakeDevicePhoneStorage());
    ASSERT_TRUE(phone.Update([](PhoneState& s) {
        s.acOnline = 1;
        s.batteryPercent = 55;
    }));
    EXPECT_EQ(0u, RegistryNumber(L"System\\State\\Phone", L"Status"));
    // Battery percentage in the upper 16 bits, AC line in the lowest: 55 and 1 give 0x00370001.
    EXPECT_EQ((55u << 16) | 1u, RegistryNumber(L"System\\State\\Battery", L"Main"));

    ASSERT_TRUE(phone.Update([](PhoneState& s) { s.equipmentState = kEquipStateMinimum; }));
    EXPECT_EQ(kPhoneStatusRadioOff, RegistryNumber(L"System\\State\\Phone", L"Status"));
}

TEST_F(DevicePhoneStorageTest, AChangeMadeByAnotherProcessReachesTheObservers) {
    SimulatedPhone phone(MakeDevicePhoneStorage());
    int seenCell = 0;
    phone.AddObserver([&](const PhoneState&, const PhoneState& after) { seenCell = after.cellId; });

    // A second connection to the same file plays the other process; its write bypasses the phone
    // object.
    std::shared_ptr<DeviceDb> other = DeviceDb::Open(m_folder / "device.db");
    ASSERT_TRUE(other);
    DbStatement write = other->Prepare("UPDATE phone_state SET value = 777 WHERE name = 'radio.cell'");
    ASSERT_TRUE(write.Run());
    // Lets go of the finished statement before the shared connection looks for changes.
    write = DbStatement();

    ASSERT_TRUE(DeviceDb::Shared()->CheckForChanges());
    // Observers are called asynchronously, so seenCell may be read only after the phone has gone
    // idle.
    ASSERT_TRUE(phone.WaitIdle());
    EXPECT_EQ(777, seenCell);
    EXPECT_EQ(777, phone.State().cellId);
}

} // namespace
} // namespace plat::test
