// The first start on a fresh device: the program's shipped files are copied into the program folder and
// the installer's settings are written, as the phone's installer did. An installed device is left alone.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// Where the program's settings live (HKLM).
inline constexpr std::wstring_view kProgramSettingsKey = L"\\SOFTWARE\\Korvane\\Tavrenolix";

struct InstallOptions {
    // Sent with the version check; the screen the device was installed for.
    std::wstring resolution = L"240x320";
    // Empty: the first theme folder shipped (by name), or "default" when none is.
    std::wstring theme;
    // Empty: plat::ShareFolder().
    std::filesystem::path shareFolder;
    // The resolution folder of the themes ("qvga") that this start's screen reads. Only it is copied at
    // the install; another one is copied at the first start on a screen that reads it. Empty: all of them
    // at the install.
    std::wstring themeResolution;
};

enum class InstallResult { Installed, AlreadyInstalled, Failed };

class Installer {
public:
    explicit Installer(InstallOptions options);

    // Installs when the program folder does not exist yet. The files go to a scratch folder that is
    // renamed into place last, so an interrupted install is simply done again at the next start. On an
    // installed device only the themes' folder of options.themeResolution is copied when it is missing.
    InstallResult Run();
    // Why the last Run failed.
    const std::string& Error() const { return m_error; }

private:
    // Removes what unfinished copies into `target` left beside it.
    bool RemoveStaleScratchFolders(const std::filesystem::path& target);
    bool CopyTree(const std::filesystem::path& from, const std::filesystem::path& to);
    // A resolution folder of a theme that another start copies.
    bool IsDeferred(const std::filesystem::path& source, bool isDirectory) const;
    // Copies each installed theme's folder of options.themeResolution that is still missing.
    bool AddDeferredThemes();
    bool CopyIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to);
    std::wstring ChooseTheme() const;
    bool WriteSettings();
    bool WriteEachSetting();
    bool Fail(std::string reason);

    InstallOptions m_options;
    std::filesystem::path m_programFolder;
    std::string m_error;
};

// Runs the installer with these options; the reason of a failure goes to *error when given.
InstallResult InstallIfFresh(const InstallOptions& options = {}, std::string* error = nullptr);

// The program's version, as the build gives it ("1.0.0").
std::wstring ProgramVersion();

} // namespace plat
