// A fresh device folder per test: TAVRENOLIX_DEVICE points at a new temporary folder, removed after.
// Also a scoped virtual clock for tests of waits.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "tests/support/TempDevice.h"

namespace plat::test {

class TestDevice {
public:
    const std::filesystem::path& folder() const { return m_device.Folder(); }

private:
    tvx_test::TempDevice m_device{"tvx-core"};
};

// Installs a virtual clock for one test.
struct VirtualClockScope {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    ScopedClock scope{clock};
};

} // namespace plat::test
