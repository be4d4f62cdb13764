// A fresh device folder for each test of the phone's settings kept in the registry, removed afterwards.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/registry/DeviceDb.h"

namespace plat::test {

class TempDeviceFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder =
            std::filesystem::temp_directory_path() /
            ("tvx-device-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        setenv("TAVRENOLIX_DEVICE", m_folder.c_str(), 1);
        DeviceDb::SetWatcherEnabled(false);
    }
    void TearDown() override {
        DeviceDb::SetWatcherEnabled(true);
        unsetenv("TAVRENOLIX_DEVICE");
        std::filesystem::remove_all(m_folder);
    }
    std::filesystem::path m_folder;
};

} // namespace plat::test
