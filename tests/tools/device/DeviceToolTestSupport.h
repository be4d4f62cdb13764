// Fixture of the device tool's tests: a temporary device folder, the tool's commands run in-process
// with their output captured, and launcher starts switched off unless a test wants the real one.
#pragma once

#include "platform/notify/UserNotifications.h"
#include "platform/registry/DeviceDb.h"
#include "tools/device/DeviceTool.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tvx_test {

struct ToolResult {
    int code = -1;
    std::string out;
    std::string err;
};

class DeviceToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvx-tool-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_folder = m_root / "device";
        ::setenv("TAVRENOLIX_DEVICE", m_folder.c_str(), 1);
        plat::DeviceDb::SetWatcherEnabled(false);
        plat::SetLauncherStartHook([] {});
    }
    void TearDown() override {
        plat::SetLauncherStartHook(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    ToolResult run(const std::vector<std::string>& args, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out, err;
        ToolResult result;
        result.code = tvx::device::DeviceTool::WithAllCommands().Run(args, in, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    std::filesystem::path m_root;
    std::filesystem::path m_folder; // not created: each test starts on a fresh machine
};

} // namespace tvx_test
