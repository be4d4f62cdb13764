// Tests of the settings store over the device's registry in a temporary device folder: missing keys and
// values, the text buffer limit, raw bytes, visibility across threads and the process-wide store.
#include "foundation/RegistrySettings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "TempDeviceFolder.h"
#include "foundation/Settings.h"
#include "platform/registry/Registry.h"

namespace {

// The tests drive CRegistrySettings against a registry that lives in a temporary folder, and
// compare what it reads with what it, or a direct registry call, wrote before. The device folder
// has to be set up before the store is constructed, so each test declares it first. This helper
// opens the settings key directly, without going through a store, so a test can tell whether a
// store created the key. The current instance and the debug flag are shared by the whole process,
// so the tests on them compare with values taken earlier or keep to an order of steps.
bool SettingsKeyExists() {
    plat::RegKey key;
    if (plat::RegOpenKeyEx(plat::RegRoot::HKLM, Settings::kKeyPath, key) != plat::kErrorSuccess) {
        return false;
    }
    plat::RegCloseKey(key);
    return true;
}

TEST(RegistrySettingsTest, ValueNeverWrittenReadsZeroAndEmpty) {
    TempDeviceFolder device;
    CRegistrySettings settings;
    EXPECT_EQ(settings.GetDWORD(Settings::kRefreshLocation), 0u);
    EXPECT_EQ(settings.GetDWORD(Settings::kEventsLogWriteToFile), 0u);
    // Filled beforehand, so a read that leaves its output untouched does not pass for an empty
    // result.
    std::wstring theme = L"left over";
    settings.GetString(Settings::kTheme, theme);
    EXPECT_EQ(theme, L"");
}

TEST(RegistrySettingsTest, MissingKeyReadsNothingAndWritesDoNothing) {
    // With false the settings key is not created, which is the whole point here: no write may
    // create it as a side effect.
    TempDeviceFolder device(false);
    CRegistrySettings settings;
    settings.SetDWORD(Settings::kRefreshLocation, 15);
    settings.SetString(Settings::kTheme, L"blue");
    EXPECT_FALSE(SettingsKeyExists());
    EXPECT_EQ(settings.GetDWORD(Settings::kRefreshLocation), 0u);
    std::wstring theme;
    settings.GetString(Settings::kTheme, theme);
    EXPECT_EQ(theme, L"");
    const std::array<std::uint8_t, 2> bytes = {1, 2};
    EXPECT_EQ(settings.SetBinaryValue(Settings::kPin, bytes), static_cast<long>(plat::kErrorFileNotFound));
    std::array<std::uint8_t, 8> buffer{};
    std::uint32_t size = 99;
    EXPECT_EQ(settings.QueryValue(Settings::kPin, buffer, size), static_cast<long>(plat::kErrorFileNotFound));
    // Asked a second time because the binary calls came after the first check.
    EXPECT_FALSE(SettingsKeyExists());
}

TEST(RegistrySettingsTest, TextsUpTo199CharactersFitTheBuffer) {
    TempDeviceFolder device;
    CRegistrySettings settings;
    struct Case {
        std::size_t length;
        bool readable;
    };
    // The limit lies between 199 and 200 characters. A text of 200 is expected to read as empty,
    // neither cut to 199 characters nor left at "stale".
    for (const Case& c :
         {Case{0, true}, Case{1, true}, Case{199, true}, Case{200, false}, Case{500, false}}) {
        const std::wstring text(c.length, L'a');
        settings.SetString(Settings::kCurrentPlace, text);
        std::wstring read = L"stale";
        settings.GetString(Settings::kCurrentPlace, read);
        EXPECT_EQ(read, c.readable ? text : std::wstring()) << c.length;
    }
}

// Types are not converted in either direction: the text "12" does not read as 12, and the number 7
// does not read as a text.
TEST(RegistrySettingsTest, NumberReadOfATextValueIsZero) {
    TempDeviceFolder device;
    CRegistrySettings settings;
    settings.SetString(Settings::kLastPlace, L"12");
    EXPECT_EQ(settings.GetDWORD(Settings::kLastPlace), 0u);
    settings.SetDWORD(Settings::kTheme, 7);
    std::wstring theme = L"stale";
    settings.GetString(Settings::kTheme, theme);
    EXPECT_EQ(theme, L"");
}

TEST(RegistrySettingsTest, NumbersRoundTrip) {
    TempDeviceFolder device;
    CRegistrySettings settings;
    // 0 alone would prove little, since a missing value reads 0 too; 0xFFFFFFFF shows that all 32
    // bits survive.
    for (std::uint32_t value : {0u, 1u, 600u, 0xFFFFFFFFu}) {
        settings.SetDWORD(Settings::kSecondsIdle, value);
        EXPECT_EQ(settings.GetDWORD(Settings::kSecondsIdle), value);
    }
}

TEST(RegistrySettingsTest, BytesRoundTripWithResultCodes) {
    TempDeviceFolder device;
    CRegistrySettings settings;
    // Zero bytes at both ends show that the data is not handled as a terminated text.
    const std::vector<std::uint8_t> stored = {0x00, 0x31, 0xFF, 0x7F, 0x00};
    EXPECT_EQ(settings.SetBinaryValue(Settings::kPin2, stored), 0);

    std::array<std::uint8_t, 16> buffer{};
    std::uint32_t size = 0;
    ASSERT_EQ(settings.QueryValue(Settings::kPin2, buffer, size), 0);
    // Fatal on mismatch, because size bounds the iterators on the next line.
    ASSERT_EQ(size, stored.size());
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + size), stored);

    std::array<std::uint8_t, 2> small{};
    // Two bytes of room for five stored ones: the call fails, but size still reports 5, so a
    // caller can learn how much room it needs.
    EXPECT_EQ(settings.QueryValue(Settings::kPin2, small, size), static_cast<long>(plat::kErrorMoreData));
    EXPECT_EQ(size, stored.size());

    // The key exists here and only the value is missing, yet the code is the same as for a missing
    // key.
    EXPECT_EQ(settings.QueryValue(Settings::kPin, buffer, size), static_cast<long>(plat::kErrorFileNotFound));
}

TEST(RegistrySettingsTest, WriteIsVisibleAtOnceOnAnotherThread) {
    TempDeviceFolder device;
    CRegistrySettings settings;
    settings.SetString(Settings::kTheme, L"old");
    // Each join comes before the next step, so the threads never overlap and the test needs no
    // lock for the text it reads back.
    std::thread writer([&] { settings.SetString(Settings::kTheme, L"night"); });
    writer.join();
    std::wstring seen;
    std::thread reader([&] { CRegistrySettings::GetInstance()->GetString(Settings::kTheme, seen); });
    reader.join();
    EXPECT_EQ(seen, L"night");
}

TEST(RegistrySettingsTest, ProcessWideStoreOutlivesTheMemberStore) {
    TempDeviceFolder device;
    CRegistrySettings* before = CRegistrySettings::GetInstance();
    ASSERT_NE(before, nullptr);
    // Constructing a store makes it the current instance; destroying it must make GetInstance fall
    // back to another live one.
    auto member = std::make_unique<CRegistrySettings>();
    EXPECT_EQ(CRegistrySettings::GetInstance(), member.get());
    member->SetDWORD(Settings::kTrayIcon, 1);
    // Kept only to compare addresses; it is not dereferenced after the reset.
    const CRegistrySettings* destroyed = member.get();
    member.reset();
    CRegistrySettings* after = CRegistrySettings::GetInstance();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, destroyed);
    // Reading through it must not touch the destroyed store (ASan would report it).
    EXPECT_EQ(after->GetDWORD(Settings::kTrayIcon), 1u);
}

TEST(RegistrySettingsTest, OnlyDebugInfoOneIsDebugMode) {
    TempDeviceFolder device;
    plat::RegistrySetDWORD(plat::RegRoot::HKLM, Settings::kKeyPath, Settings::kDebugInfo, 2);
    // Compared with this earlier state instead of false, since the flag belongs to the process and
    // may already be set when the test starts. The value 2 must leave it as it was.
    const bool flagBefore = CRegistrySettings::GetDebugFlag();
    { CRegistrySettings settings; }
    EXPECT_EQ(CRegistrySettings::GetDebugFlag(), flagBefore);
    // The number is written before the store is built, as constructing a store is what takes it
    // into the flag.
    plat::RegistrySetDWORD(plat::RegRoot::HKLM, Settings::kKeyPath, Settings::kDebugInfo, 1);
    { CRegistrySettings settings; }
    EXPECT_TRUE(CRegistrySettings::GetDebugFlag());
    // Never cleared for the rest of the run.
    plat::RegistrySetDWORD(plat::RegRoot::HKLM, Settings::kKeyPath, Settings::kDebugInfo, 0);
    { CRegistrySettings settings; }
    EXPECT_TRUE(CRegistrySettings::GetDebugFlag());
}

TEST(RegistrySettingsTest, TableNamesEverySettingOnce) {
    for (std::size_t i = 0; i < Settings::kAll.size(); ++i) {
        for (std::size_t j = i + 1; j < Settings::kAll.size(); ++j) {
            EXPECT_NE(Settings::kAll[i].name, Settings::kAll[j].name);
        }
    }
    EXPECT_EQ(Settings::kAll.size(), 29u);
}

} // namespace
