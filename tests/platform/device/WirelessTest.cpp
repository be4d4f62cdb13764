// The simulated phone's wireless-service library, its radios and their published state, and the band the
// radio takes from the band mode when it comes on.
#include "platform/device/RadioBand.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/device/WirelessRadios.h"
#include "platform/device/WirelessService.h"
#include "platform/registry/Registry.h"
#include "tests/platform/device/TempDeviceFolderFixture.h"

namespace plat::test {
namespace {

// Each test runs against a newly installed simulated phone with storage in memory, on top of the
// fixture's temporary device folder. The tests reach the radios by library ordinals, by device
// power name or by changing the phone's state, and then check the effect in the radio list, the
// registry or the state. SetUp prepares the folder before the phone, and TearDown removes them in
// the opposite order. Faults are switched on through fields of the phone's state.
class WirelessTest : public TempDeviceFolderFixture {
protected:
    void SetUp() override {
        TempDeviceFolderFixture::SetUp();
        auto storage = std::make_unique<MemoryPhoneStorage>();
        // The raw pointer is taken before the move, since the phone then owns the storage. It lets
        // a test change the storage's settings later.
        m_storage = storage.get();
        SimulatedPhone::Install(std::make_unique<SimulatedPhone>(std::move(storage)));
    }
    void TearDown() override {
        SimulatedPhone::Install(nullptr);
        TempDeviceFolderFixture::TearDown();
    }
    // A failed assertion in here ends this helper but not the test that called it.
    static void Fault(const std::function<void(PhoneState&)>& change) {
        ASSERT_TRUE(SimulatedPhone::Get().Update(change));
    }
    MemoryPhoneStorage* m_storage = nullptr;
};

TEST_F(WirelessTest, LibraryGivesItsThreeOrdinalsAndNothingElse) {
    EXPECT_EQ(LoadLibrary(L"other.dll"), 0u);
    const HModule library = LoadLibrary(kWirelessServiceLibrary);
    ASSERT_NE(library, 0u);
    for (uint32_t ordinal : {kOrdinalGetWirelessDevices, kOrdinalChangeRadioState, kOrdinalFreeDeviceList})
        EXPECT_NE(GetProcAddress(library, ordinal), nullptr) << ordinal;
    for (uint32_t ordinal : {0u, 1u, 274u, 275u, 277u, 281u})
        EXPECT_EQ(GetProcAddress(library, ordinal), nullptr) << ordinal;
    // A number that LoadLibrary did not return must find nothing, even for a valid ordinal.
    EXPECT_EQ(GetProcAddress(library + 1000, kOrdinalGetWirelessDevices), nullptr);

    // The fault hits one ordinal; the others can still be found through the same handle.
    Fault([](PhoneState& s) { s.failWifiOrdinal = static_cast<int>(kOrdinalChangeRadioState); });
    EXPECT_EQ(GetProcAddress(library, kOrdinalChangeRadioState), nullptr);
    EXPECT_NE(GetProcAddress(library, kOrdinalFreeDeviceList), nullptr);
    EXPECT_TRUE(FreeLibrary(library));
    // One load allows one release. The second is refused, and the handle no longer finds any
    // ordinal.
    EXPECT_FALSE(FreeLibrary(library));
    EXPECT_EQ(GetProcAddress(library, kOrdinalFreeDeviceList), nullptr);

    Fault([](PhoneState& s) { s.failWifiLibrary = 1; });
    EXPECT_EQ(LoadLibrary(kWirelessServiceLibrary), 0u);
    EXPECT_EQ(LoadedLibraries(), 0u);
}

TEST_F(WirelessTest, DeviceListsAreTypedRecordsTheCallerFrees) {
    const HModule library = LoadLibrary(kWirelessServiceLibrary);
    // GetProcAddress returns an untyped pointer, so each cast must match the signature behind its
    // ordinal.
    const auto list =
        reinterpret_cast<GetWirelessDevicesFn>(GetProcAddress(library, kOrdinalGetWirelessDevices));
    const auto change =
        reinterpret_cast<ChangeRadioStateFn>(GetProcAddress(library, kOrdinalChangeRadioState));
    const auto free = reinterpret_cast<FreeDeviceListFn>(GetProcAddress(library, kOrdinalFreeDeviceList));

    WirelessDevice* first = nullptr;
    ASSERT_EQ(list(&first, 0), 0u);
    // One call makes three records linked by next. Freeing the first one releases the whole chain,
    // and the count returns to 0.
    EXPECT_EQ(LiveWirelessDevices(), 3u);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, L"WLAN1");
    EXPECT_EQ(first->type, kRadioTypeWifi);
    EXPECT_EQ(first->state, 0u);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->type, kRadioTypePhone);
    ASSERT_NE(first->next->next, nullptr);
    EXPECT_EQ(first->next->next->type, kRadioTypeBluetooth);
    EXPECT_EQ(first->next->next->next, nullptr);

    // A change is published for the broker and under the adapter's power-state name.
    ASSERT_EQ(change(first, 1, 1), 0u);
    // Starts with a value that neither check expects, so a read that left it alone could not pass.
    uint32_t value = 99;
    ASSERT_EQ(RegistryGetDWORD(RegRoot::HKLM, kHardwareStateKey, kWifiStateValue, value), 0u);
    EXPECT_EQ(value, kWifiStateOn);
    const std::wstring powerName = std::wstring(kWifiAdapterClass) + L"\\WLAN1";
    ASSERT_EQ(RegistryGetDWORD(RegRoot::HKLM, kPowerStateKey, powerName, value), 0u);
    EXPECT_EQ(value, kDevicePowerD0);
    // Has to come after the change, which still uses the first record.
    EXPECT_EQ(free(first), 0u);
    EXPECT_EQ(LiveWirelessDevices(), 0u);

    Fault([](PhoneState& s) { s.failWifiList = 1; });
    // The pointer starts out non-null, so finding null proves that the failed call cleared it.
    first = reinterpret_cast<WirelessDevice*>(1);
    EXPECT_NE(list(&first, 0), 0u);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(LiveWirelessDevices(), 0u);
    EXPECT_TRUE(FreeLibrary(library));
}

TEST_F(WirelessTest, DevicePowerByNameSwitchesOnlyAKnownWifiAdapter) {
    const std::wstring prefix = std::wstring(kWifiAdapterClass) + L"\\";
    EXPECT_EQ(SetDevicePower(prefix + L"WLAN1", kPowerNameIsDevice, kDevicePowerD0), 0u);
    EXPECT_EQ(ListRadios()->front().state, 1u);
    EXPECT_EQ(SetDevicePower(prefix + L"WLAN1", kPowerNameIsDevice, kDevicePowerD4), 0u);
    EXPECT_EQ(ListRadios()->front().state, 0u);
    // Refused in turn: a name that is no Wi-Fi adapter, an unknown adapter, a name without its
    // class, and a call without the name flag. All four ask for power on while the radio is off,
    // so the state of 0 at the end shows that none got through.
    EXPECT_NE(SetDevicePower(prefix + L"Cellular", kPowerNameIsDevice, kDevicePowerD0), 0u);
    EXPECT_NE(SetDevicePower(prefix + L"WLAN9", kPowerNameIsDevice, kDevicePowerD0), 0u);
    EXPECT_NE(SetDevicePower(L"WLAN1", kPowerNameIsDevice, kDevicePowerD0), 0u);
    EXPECT_NE(SetDevicePower(prefix + L"WLAN1", 0, kDevicePowerD0), 0u);
    EXPECT_EQ(ListRadios()->front().state, 0u);
}

TEST_F(WirelessTest, RadioTakesTheBandModeEachTimeItComesOn) {
    m_storage->bandFromRegistry = true;
    // Off and on are two separate updates, because the phone must see the radio come on. One
    // update with both would end in the state it began with.
    auto cycle = [] {
        ASSERT_TRUE(
            SimulatedPhone::Get().Update([](PhoneState& s) { s.equipmentState = kEquipStateMinimum; }));
        ASSERT_TRUE(SimulatedPhone::Get().Update([](PhoneState& s) { s.equipmentState = kEquipStateFull; }));
    };
    ASSERT_TRUE(WriteOpMode(kOpMode3G));
    EXPECT_EQ(SimulatedPhone::Get().State().radioBand, 0) << "written, not yet in effect";
    cycle();
    EXPECT_EQ(SimulatedPhone::Get().State().radioBand, static_cast<int>(kOpMode3G));
    EXPECT_EQ(SimulatedPhone::Get().State().radioResets, 1);
    // A mode of no band leaves the band in effect.
    ASSERT_TRUE(WriteOpMode(7));
    // Mode 7 is stored, but the band stays 3G. The radio has still come on again, so the resets go
    // from 1 to 2.
    cycle();
    EXPECT_EQ(SimulatedPhone::Get().State().radioBand, static_cast<int>(kOpMode3G));
    EXPECT_EQ(SimulatedPhone::Get().State().radioResets, 2);
}

} // namespace
} // namespace plat::test
