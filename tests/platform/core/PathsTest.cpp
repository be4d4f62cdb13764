// Tests of the device folder rules and the phone-path mapping, including paths that try to climb out.
#include <cstdlib>

#include <gtest/gtest.h>

#include "TestDevice.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

using test::TestDevice;

// Sets or clears an environment variable for one test and restores it.
class ScopedEnvironment {
public:
    // A null value clears the variable for the scope instead of setting it.
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        const char* previous = std::getenv(name);
        m_had = previous != nullptr;
        // The text is copied because the pointer from getenv may become invalid once the variable
        // is changed.
        m_previous = previous ? previous : "";
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Objects in nested scopes are destroyed in reverse order, so several overrides of one
    // variable unwind correctly.
    ~ScopedEnvironment() {
        if (m_had)
            setenv(m_name, m_previous.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* m_name;
    // Tells a variable that was unset from one set to empty text, since m_previous is empty in
    // both cases.
    bool m_had;
    std::string m_previous;
};

TEST(PathsTest, DeviceFolderFollowsTheEnvironment) {
    {
        ScopedEnvironment device("TAVRENOLIX_DEVICE", "/tmp/phone");
        EXPECT_EQ(DeviceFolder(), fs::path("/tmp/phone"));
    }
    // With the device variable cleared, the lookup falls back to XDG_DATA_HOME, and once that is
    // cleared too, to HOME. Clearing them also keeps the developer's own settings out of the
    // result.
    ScopedEnvironment device("TAVRENOLIX_DEVICE", nullptr);
    {
        ScopedEnvironment data("XDG_DATA_HOME", "/data");
        EXPECT_EQ(DeviceFolder(), fs::path("/data/tavrenolix/device"));
    }
    ScopedEnvironment data("XDG_DATA_HOME", nullptr);
    ScopedEnvironment home("HOME", "/home/tester");
    EXPECT_EQ(DeviceFolder(), fs::path("/home/tester/.local/share/tavrenolix/device"));
}

TEST(PathsTest, ProgramFolderAndModuleName) {
    TestDevice device;
    EXPECT_EQ(ProgramFolder(), device.folder() / "Program Files" / "Tavrenolix");
    EXPECT_EQ(ProgramPhoneFolder(), L"\\Program Files\\Tavrenolix");
    EXPECT_EQ(ModuleFileName(), L"\\Program Files\\Tavrenolix\\Tavrenolix.exe");
    // Ties the two views together: the phone-style module name must map to a file inside the host
    // program folder.
    EXPECT_EQ(HostPath(ModuleFileName()), ProgramFolder() / "Tavrenolix.exe");
}

TEST(PathsTest, MapsPhonePathsUnderTheDeviceFolder) {
    TestDevice device;
    struct Case {
        const wchar_t* phone;
        fs::path expected;
    };
    // A ".." removes the folder before it but stops at the device root, so "\..\..\etc\passwd"
    // becomes etc/passwd inside the device folder. "." and doubled separators vanish, forward
    // slashes work as separators, and a relative path is taken from the root.
    const Case cases[] = {
        {L"\\", device.folder()},
        {L"\\Tavrenolix.xml", device.folder() / "Tavrenolix.xml"},
        {L"\\Program Files\\Tavrenolix\\log.txt", device.folder() / "Program Files/Tavrenolix/log.txt"},
        {L"\\themes\\Blue\\skin.xml", device.folder() / "themes/Blue/skin.xml"},
        {L"relative\\file", device.folder() / "relative/file"},
        {L"\\a\\.\\b\\\\c", device.folder() / "a/b/c"},
        {L"\\a\\..\\b", device.folder() / "b"},
        {L"\\..\\..\\etc\\passwd", device.folder() / "etc/passwd"},
        {L"/../x/", device.folder() / "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostPath(c.phone), c.expected) << WideToUtf8(c.phone);
}

TEST(PathsTest, MatchesExistingEntriesWithoutRegardToCase) {
    TestDevice device;
    // The folders must exist on disk, because their real spelling is what the mapping returns.
    // "new.xml" does not exist, so it keeps the case it was given.
    ASSERT_TRUE(MakeDirectories(device.folder() / "Program Files" / "Tavrenolix" / "Themes"));
    EXPECT_EQ(HostPath(L"\\program files\\TAVRENOLIX\\themes\\new.xml"),
              device.folder() / "Program Files" / "Tavrenolix" / "Themes" / "new.xml");
}

TEST(PathsTest, PhonePathIsTheReverseAndRefusesOutsidePaths) {
    TestDevice device;
    EXPECT_EQ(PhonePath(device.folder() / "Program Files" / "Tavrenolix" / "log.txt"),
              L"\\Program Files\\Tavrenolix\\log.txt");
    EXPECT_EQ(PhonePath(device.folder()), L"\\");
    // This path begins with the device folder's text but leads out of it, so comparing prefixes
    // alone would accept it. Refusal is an empty string, distinct from the root's "\".
    EXPECT_EQ(PhonePath(device.folder() / ".." / "other"), L"");
    EXPECT_EQ(PhonePath("/etc/passwd"), L"");
}

TEST(PathsTest, ShareFolderComesFromTheEnvironmentOrTheSourceTree) {
    {
        ScopedEnvironment share("TAVRENOLIX_SHARE", "/opt/share");
        EXPECT_EQ(ShareFolder(), fs::path("/opt/share"));
    }
    ScopedEnvironment share("TAVRENOLIX_SHARE", nullptr);
    // The result depends on the machine here. A share folder in the source tree must win if
    // present; otherwise an empty path or some existing folder is accepted.
    const fs::path found = ShareFolder();
    if (DirectoryExists(fs::path(TVX_SOURCE_DIR) / "share"))
        EXPECT_EQ(found, fs::path(TVX_SOURCE_DIR) / "share");
    else
        EXPECT_TRUE(found.empty() || DirectoryExists(found));
}

} // namespace
} // namespace plat
