// ShellEnvironment: the process-wide set-up of the shell tests, registered before main runs.
#include "ShellEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <system_error>

#include "foundation/VornUtils.h"
#include "platform/install/Installer.h"
#include "platform/notify/UserNotifications.h"
#include "platform/registry/DeviceDb.h"

namespace {

std::filesystem::path s_deviceFolder;
std::mutex s_boxesLock;
std::vector<std::wstring> s_boxes; // guarded by s_boxesLock
std::atomic<int> s_answer{VornUtils::kAnswerOk};

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        std::random_device random;
        s_deviceFolder = std::filesystem::temp_directory_path() /
                         ("tvx-shell-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(s_deviceFolder);
        // Before any thread starts: the programs the tests start inherit it.
        ::setenv("TAVRENOLIX_DEVICE", s_deviceFolder.c_str(), 1);
        ::setenv("TAVRENOLIX_SHARE", TVX_SOURCE_DIR "/share", 1);
        plat::SetLauncherStartHook([] {});
        // No test here needs change notices from the device, and a watcher still polling while the
        // process ends would outlive the clock it waits on.
        plat::DeviceDb::SetWatcherEnabled(false);
        std::string error;
        ASSERT_NE(plat::InstallIfFresh({}, &error), plat::InstallResult::Failed) << error;
        VornUtils::SetBoxHook([](const std::wstring& text, const std::wstring&, unsigned) {
            std::lock_guard lock(s_boxesLock);
            s_boxes.push_back(text);
            return s_answer.load();
        });
    }

    void TearDown() override {
        VornUtils::SetBoxHook(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(s_deviceFolder, ignored);
    }
};

[[maybe_unused]] ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

const std::filesystem::path& ShellEnvironment::DeviceFolder() {
    return s_deviceFolder;
}

std::filesystem::path ShellEnvironment::ProgramFile() {
    return std::filesystem::path(TVX_BINARY_DIR) / "tavrenolix";
}

std::vector<std::wstring> ShellEnvironment::Boxes() {
    std::lock_guard lock(s_boxesLock);
    return s_boxes;
}

ShellEnvironment::Answer::Answer(int answer) : m_previous(s_answer.exchange(answer)) {}

ShellEnvironment::Answer::~Answer() {
    s_answer = m_previous;
}

void ShellEnvironment::ClearBoxes() {
    std::lock_guard lock(s_boxesLock);
    s_boxes.clear();
}
