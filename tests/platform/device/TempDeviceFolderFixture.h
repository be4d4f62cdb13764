// A fresh device folder for each test of the phone's settings kept in the registry, removed afterwards.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/registry/DeviceDb.h"
#include "tests/support/TempDevice.h"

namespace plat::test {

class TempDeviceFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_device.emplace("tvx-device");
        m_folder = m_device->Folder();
        DeviceDb::SetWatcherEnabled(false);
    }
    void TearDown() override {
        DeviceDb::SetWatcherEnabled(true);
        m_device.reset();
    }
    std::optional<tvx_test::TempDevice> m_device;
    std::filesystem::path m_folder;
};

} // namespace plat::test
