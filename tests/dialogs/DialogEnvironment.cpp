// DialogEnvironment: the process-wide set-up of the dialog and page tests, registered before main runs.
#include "DialogEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "dialogs/ChooseIconDialog.h"
#include "foundation/OwnNotifications.h"
#include "foundation/VornUtils.h"
#include "platform/install/Installer.h"
#include "platform/notify/UserNotifications.h"
#include "platform/registry/DeviceDb.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "skin/SkinXML.h"

namespace {

namespace fs = std::filesystem;

// Both paths are empty until the environment's SetUp has run, and stay the same from then on.
fs::path s_deviceFolder;
fs::path s_resourceFolder;

// Runs once around all tests. The device folder and its variable come first, then the installation
// into it, then the resources, as each step builds on the one before.
class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        std::random_device random;
        // Two random numbers keep test processes that run at the same time out of each other's
        // folder.
        s_deviceFolder = fs::temp_directory_path() /
                         ("tvx-dialogs-" + std::to_string(random()) + "-" + std::to_string(random()));
        fs::create_directories(s_deviceFolder);
        // Before any thread starts: the programs the tests start inherit it.
        ::setenv("TAVRENOLIX_DEVICE", s_deviceFolder.c_str(), 1);
        ::setenv("TAVRENOLIX_SHARE", TVX_SOURCE_DIR "/share", 1);
        plat::SetLauncherStartHook([] {});
        plat::DeviceDb::SetWatcherEnabled(false);
        std::string error;
        ASSERT_NE(plat::InstallIfFresh({}, &error), plat::InstallResult::Failed) << error;

        // A copy lets the fixtures lie beside the program's resources without touching the source
        // tree. The first copy creates the folder that the second one needs as its parent, so
        // their order matters.
        s_resourceFolder = s_deviceFolder / "test-resources";
        fs::copy(fs::path(TVX_SOURCE_DIR) / "resources", s_resourceFolder, fs::copy_options::recursive);
        fs::copy(fs::path(TVX_SOURCE_DIR) / "tests/fixtures/dialogs", s_resourceFolder / "fixtures",
                 fs::copy_options::recursive);
        ::setenv("TAVRENOLIX_RESOURCES", s_resourceFolder.c_str(), 1);
        DialogEnvironment::LoadResources();

        // The utility library's boxes are real boxes, which each test's box queue answers.
        plat::ui::InstallMessageBoxHook(VornUtils::SetBoxHook);
    }

    void TearDown() override {
        VornUtils::SetBoxHook(nullptr);
        // A folder that cannot be removed must not throw after the tests are done.
        std::error_code ignored;
        fs::remove_all(s_deviceFolder, ignored);
    }
};

// The initialiser does the work, before main; the pointer is not used again. The test framework
// owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

const fs::path& DialogEnvironment::DeviceFolder() {
    return s_deviceFolder;
}

const fs::path& DialogEnvironment::ResourceFolder() {
    return s_resourceFolder;
}

// A failed load marks the running test as failed but returns only from here, so a caller that must
// not go on has to check for a fatal failure.
void DialogEnvironment::LoadResources() {
    std::string error;
    ASSERT_TRUE(plat::ui::Resources::Get().Load(s_resourceFolder, &error)) << error;
}

#ifdef TVX_DEVICE_TOOL
// Sends the tool's standard output to a file and reads it after the exit, so long output cannot
// block the tool as a full pipe would. Each run overwrites the file of the one before.
std::string DialogEnvironment::RunDeviceTool(const std::vector<std::string>& args, int& code) {
    const fs::path output = DeviceFolder() / "device-tool.out";
    std::vector<std::string> words{TVX_DEVICE_TOOL};
    words.insert(words.end(), args.begin(), args.end());
    // The pointers lead into the strings of words, which must therefore not change or grow until
    // the child has started. execv needs the null at the end.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Between fork and execv the child makes only plain system calls, as other threads' locks
        // may be held in its copy of the process. It leaves with _exit, so the parent's exit
        // handlers and buffered output are not run twice.
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A tool that exits with 3 gives 3. A failed fork or wait, or an end by a signal, gives -1,
    // while 126 and 127 come from the child when the redirection or the start failed.
    code = pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(output);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
#endif

void ScriptedDialogTest::SetUp() {
    ASSERT_TRUE(OwnNotifications::ClearIf([](const OwnNotifications::Entry&) { return true; }));
    DialogEnvironment::LoadResources();
    script.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    boxes.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
}

void ScriptedDialogTest::TearDown() {
    EXPECT_TRUE(script.Finished()) << "steps left over";
    EXPECT_TRUE(boxes.Pending().empty()) << "expected boxes never came";
    plat::ui::TestDriver::Reset();
}

// Counts from zero in the order FindPlaceIcons lists them, so the third icon gives 2. The position
// holds only for the theme in use at the time of the call.
int ScriptedDialogTest::IndexOfPlaceIcon(const std::wstring& name) {
    std::wstring folder;
    CSkinXML::GetInstance()->GetThemeDirectory(folder);
    const std::vector<std::wstring> icons = CChooseIconDialog::FindPlaceIcons(folder);
    const auto found = std::find(icons.begin(), icons.end(), name);
    return found == icons.end() ? -1 : static_cast<int>(found - icons.begin());
}
