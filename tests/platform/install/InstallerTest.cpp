// Tests of the first-start install: the shipped files and the installer's settings on a fresh device,
// an installed device left untouched, settings set beforehand kept, and unfinished installs redone.
#include <gtest/gtest.h>

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/install/Installer.h"
#include "platform/registry/DeviceDb.h"
#include "platform/registry/Registry.h"
#include "tests/platform/registry/TempDevice.h"

namespace plat {
namespace {

// Builds a small folder of shipped files, runs the first-start installer against an empty device
// and checks the copied files and the registry settings. Each test changes one condition
// beforehand: settings already present, an install already done, remains of a broken one, or
// shipped files that are missing. The result code tells whether the installer did the work, found
// it done or failed.
std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The result code is not looked at: the text starts empty, so a value that could not be read shows
// up as an empty string in the comparison.
std::wstring Text(std::wstring_view name) {
    std::wstring text;
    RegistryGetString(RegRoot::HKLM, kProgramSettingsKey, name, text);
    return text;
}

uint32_t Number(std::wstring_view name) {
    // Differs from the 0 and 1 that the tests expect, so a missing setting does not pass for a
    // switched-off one.
    uint32_t number = 0xFFFF;
    RegistryGetDWORD(RegRoot::HKLM, kProgramSettingsKey, name, number);
    return number;
}

class InstallerTest : public testing::Test {
protected:
    void SetUp() override {
        DeviceDb::SetWatcherEnabled(false);
        m_share = m_scratch.Folder() / "share";
        ASSERT_TRUE(MakeDirectories(m_share / "themes" / "green" / "qvga"));
        // The blue theme is an empty folder tree, which is enough for it to count as a theme.
        ASSERT_TRUE(MakeDirectories(m_share / "themes" / "blue" / "vga"));
        ASSERT_TRUE(MakeDirectories(m_share / "traductions"));
        ASSERT_TRUE(WriteFileBytes(m_share / "themes" / "green" / "qvga" / "skin.xml", Bytes("<skin/>")));
        ASSERT_TRUE(WriteFileBytes(m_share / "traductions" / "english.xml", Bytes("<tavrenolix/>")));
        ASSERT_TRUE(WriteFileBytes(m_share / "changesTVX.txt", Bytes("1.0.0 first")));
        m_options.shareFolder = m_share;
    }

    test::TempDevice m_scratch; // holds the shipped files; the device is the next folder
    // Declared after m_scratch, so it is constructed second and destroyed first.
    test::TempDevice m_device;
    std::filesystem::path m_share;
    InstallOptions m_options;
};

TEST_F(InstallerTest, FreshDeviceGetsTheShippedFilesAndTheInstallersSettings) {
    std::string error;
    ASSERT_EQ(InstallIfFresh(m_options, &error), InstallResult::Installed) << error;
    const std::filesystem::path program = ProgramFolder();
    EXPECT_EQ(ReadFileBytes(program / "themes" / "green" / "qvga" / "skin.xml"), Bytes("<skin/>"));
    EXPECT_EQ(ReadFileBytes(program / "traductions" / "english.xml"), Bytes("<tavrenolix/>"));
    EXPECT_EQ(ReadFileBytes(program / "changesTVX.txt"), Bytes("1.0.0 first"));
    EXPECT_EQ(Text(L"theme"), L"blue") << "the first theme by name";
    EXPECT_EQ(Text(L"language"), L"en");
    EXPECT_EQ(Text(L"current_version"), L"" TVX_EXPECTED_VERSION);
    EXPECT_EQ(Text(L"resolution"), L"240x320");
    EXPECT_EQ(Number(L"tray_icon"), 1u);
    EXPECT_EQ(Number(L"debug_info"), 0u);
    EXPECT_EQ(Number(L"cell_history_list_number"), 20u);
    EXPECT_EQ(Number(L"events_log_items_screen"), 100u);
    EXPECT_EQ(ProgramVersion(), L"" TVX_EXPECTED_VERSION);
}

TEST_F(InstallerTest, InstalledDeviceIsNeverOverwritten) {
    ASSERT_EQ(InstallIfFresh(m_options), InstallResult::Installed);
    ASSERT_TRUE(WriteFileBytes(ProgramFolder() / "changesTVX.txt", Bytes("edited")));
    ASSERT_EQ(RegistrySetString(RegRoot::HKLM, kProgramSettingsKey, L"theme", L"red"), kErrorSuccess);
    ASSERT_EQ(RegistrySetDWORD(RegRoot::HKLM, kProgramSettingsKey, L"tray_icon", 0), kErrorSuccess);
    // A file added to the shipped folder after the install shows whether a second run copies
    // anything at all.
    ASSERT_TRUE(WriteFileBytes(m_share / "new.txt", Bytes("new")));
    EXPECT_EQ(InstallIfFresh(m_options), InstallResult::AlreadyInstalled);
    EXPECT_EQ(ReadFileBytes(ProgramFolder() / "changesTVX.txt"), Bytes("edited"));
    EXPECT_FALSE(FileExists(ProgramFolder() / "new.txt"));
    EXPECT_EQ(Text(L"theme"), L"red");
    EXPECT_EQ(Number(L"tray_icon"), 0u);
}

// Covers two ways of giving a setting early: debug_info is already in the registry and must
// survive its default of 0, while theme and resolution come from the options and replace the
// defaults.
TEST_F(InstallerTest, SettingsGivenBeforeTheFirstStartAreKept) {
    RegKey key;
    // The settings key exists before the install here, and the device must still count as fresh.
    ASSERT_EQ(RegCreateKeyEx(RegRoot::HKLM, kProgramSettingsKey, key), kErrorSuccess);
    RegCloseKey(key);
    ASSERT_EQ(RegistrySetDWORD(RegRoot::HKLM, kProgramSettingsKey, L"debug_info", 1), kErrorSuccess);
    m_options.theme = L"green";
    m_options.resolution = L"480x640";
    ASSERT_EQ(InstallIfFresh(m_options), InstallResult::Installed);
    EXPECT_EQ(Number(L"debug_info"), 1u);
    EXPECT_EQ(Text(L"theme"), L"green");
    EXPECT_EQ(Text(L"resolution"), L"480x640");
}

// A first start copies the themes' folder of its own screen; a later start on another screen copies that
// one's, and nothing else comes from the shipped files.
TEST_F(InstallerTest, ThemesOfAnotherScreenAreCopiedAtTheFirstStartThatReadsThem) {
    ASSERT_TRUE(MakeDirectories(m_share / "themes" / "green" / "vga"));
    ASSERT_TRUE(WriteFileBytes(m_share / "themes" / "green" / "vga" / "skin.xml", Bytes("<vga/>")));
    ASSERT_TRUE(WriteFileBytes(m_share / "themes" / "blue" / "vga" / "skin.xml", Bytes("<blue/>")));
    m_options.themeResolution = L"qvga";
    ASSERT_EQ(InstallIfFresh(m_options), InstallResult::Installed);
    const std::filesystem::path themes = ProgramFolder() / "themes";
    EXPECT_TRUE(FileExists(themes / "green" / "qvga" / "skin.xml"));
    EXPECT_FALSE(PathExists(themes / "green" / "vga"));
    EXPECT_FALSE(PathExists(themes / "blue" / "vga"));
    EXPECT_TRUE(DirectoryExists(themes / "blue")) << "every theme is installed";

    ASSERT_TRUE(MakeDirectories(m_share / "themes" / "red" / "vga"));
    ASSERT_TRUE(WriteFileBytes(m_share / "new.txt", Bytes("new")));
    const std::filesystem::path stale = (themes / "green" / "vga").string() + ".partial-stale";
    ASSERT_TRUE(MakeDirectories(stale));
    m_options.themeResolution = L"vga";
    std::string error;
    ASSERT_EQ(InstallIfFresh(m_options, &error), InstallResult::AlreadyInstalled) << error;
    EXPECT_EQ(ReadFileBytes(themes / "green" / "vga" / "skin.xml"), Bytes("<vga/>"));
    EXPECT_EQ(ReadFileBytes(themes / "blue" / "vga" / "skin.xml"), Bytes("<blue/>"));
    EXPECT_FALSE(PathExists(stale));
    EXPECT_FALSE(PathExists(themes / "red")) << "no theme the install did not bring";
    EXPECT_FALSE(PathExists(ProgramFolder() / "new.txt"));

    // What is there stays as it is.
    ASSERT_TRUE(WriteFileBytes(themes / "green" / "vga" / "skin.xml", Bytes("<edited/>")));
    ASSERT_EQ(InstallIfFresh(m_options), InstallResult::AlreadyInstalled);
    EXPECT_EQ(ReadFileBytes(themes / "green" / "vga" / "skin.xml"), Bytes("<edited/>"));
}

TEST_F(InstallerTest, UnfinishedInstallIsClearedAndDoneAgain) {
    // The suffix is added to the text of the path, not as a new component, so the remains lie
    // beside the program folder: "x/app" would give "x/app.partial-stale".
    const std::filesystem::path stale = ProgramFolder().string() + ".partial-stale";
    ASSERT_TRUE(MakeDirectories(stale / "themes"));
    ASSERT_EQ(InstallIfFresh(m_options), InstallResult::Installed);
    EXPECT_FALSE(PathExists(stale));
    EXPECT_TRUE(FileExists(ProgramFolder() / "changesTVX.txt"));
}

TEST_F(InstallerTest, MissingShippedFilesFailAndLeaveTheDeviceFresh) {
    m_options.shareFolder = m_scratch.Folder() / "nothing-here";
    std::string error;
    EXPECT_EQ(InstallIfFresh(m_options, &error), InstallResult::Failed);
    EXPECT_FALSE(error.empty());
    // A failed install must not leave a program folder behind, not even an empty one.
    EXPECT_FALSE(PathExists(ProgramFolder()));
}

TEST_F(InstallerTest, ThemeFallsBackWhenNoneIsShipped) {
    // Without a themes folder the install still succeeds and writes a fixed theme name.
    ASSERT_TRUE(RemoveTree(m_share / "themes"));
    ASSERT_EQ(InstallIfFresh(m_options), InstallResult::Installed);
    EXPECT_EQ(Text(L"theme"), L"default");
}

} // namespace
} // namespace plat
