// A fresh temporary device folder for one test: $TAVRENOLIX_DEVICE points at it while the object lives,
// then goes back to what it was, and the folder is removed.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace tvx_test {

class TempDevice {
public:
    enum class Start { Made, Absent };

    // The folder's name is made unique by mkdtemp; prefix names the tests that made it. Absent removes
    // the folder again at once, for tests of a fresh machine where the device folder does not exist yet.
    explicit TempDevice(const std::string& prefix = "tvx-device", Start start = Start::Made) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern;
        std::error_code ignored;
        if (start == Start::Absent && !m_folder.empty())
            std::filesystem::remove(m_folder, ignored);
        if (const char* previous = std::getenv("TAVRENOLIX_DEVICE"))
            m_previous = previous;
        ::setenv("TAVRENOLIX_DEVICE", m_folder.c_str(), 1);
    }
    ~TempDevice() {
        if (m_previous)
            ::setenv("TAVRENOLIX_DEVICE", m_previous->c_str(), 1);
        else
            ::unsetenv("TAVRENOLIX_DEVICE");
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    TempDevice(const TempDevice&) = delete;
    TempDevice& operator=(const TempDevice&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::optional<std::string> m_previous;
};

} // namespace tvx_test
