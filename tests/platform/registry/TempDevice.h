// A fresh device folder for one test: $TAVRENOLIX_DEVICE points at a new temporary folder for the
// test's length, and the previous value comes back afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/core/Process.h"

namespace plat::test {

class TempDevice {
public:
    TempDevice() {
        static int s_counter = 0;
        m_folder = std::filesystem::temp_directory_path() /
                   ("tvx-h2-" + std::to_string(CurrentProcessId()) + "-" + std::to_string(++s_counter));
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        if (const char* previous = std::getenv("TAVRENOLIX_DEVICE"))
            m_previous = previous;
        setenv("TAVRENOLIX_DEVICE", m_folder.c_str(), 1);
    }
    ~TempDevice() {
        if (m_previous)
            setenv("TAVRENOLIX_DEVICE", m_previous->c_str(), 1);
        else
            unsetenv("TAVRENOLIX_DEVICE");
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    TempDevice(const TempDevice&) = delete;
    TempDevice& operator=(const TempDevice&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::optional<std::string> m_previous;
};

} // namespace plat::test
