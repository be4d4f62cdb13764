// A fresh device folder per test: TAVRENOLIX_DEVICE points at a new temporary folder, removed after.
// Also a scoped virtual clock for tests of waits.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Clock.h"

namespace plat::test {

class TestDevice {
public:
    TestDevice() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvx-core-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "mkdtemp failed";
        m_folder = pattern;
        const char* previous = std::getenv("TAVRENOLIX_DEVICE");
        m_hadPrevious = previous != nullptr;
        m_previous = previous ? previous : "";
        setenv("TAVRENOLIX_DEVICE", m_folder.c_str(), 1);
    }
    ~TestDevice() {
        if (m_hadPrevious)
            setenv("TAVRENOLIX_DEVICE", m_previous.c_str(), 1);
        else
            unsetenv("TAVRENOLIX_DEVICE");
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    bool m_hadPrevious = false;
    std::string m_previous;
};

// Installs a virtual clock for one test.
struct VirtualClockScope {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    ScopedClock scope{clock};
};

} // namespace plat::test
