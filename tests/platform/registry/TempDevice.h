// A fresh device folder for one test: $TAVRENOLIX_DEVICE points at a new temporary folder for the
// test's length, and the previous value comes back afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "tests/support/TempDevice.h"

namespace plat::test {

class TempDevice {
public:
    // Not made yet: the code under test makes the device folder on first use.
    const std::filesystem::path& Folder() const { return m_device.Folder(); }

private:
    tvx_test::TempDevice m_device{"tvx-registry", tvx_test::TempDevice::Start::Absent};
};

} // namespace plat::test
