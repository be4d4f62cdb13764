// The first start on a fresh device: the program's shipped files are copied into the program folder and
// the installer's settings are written, as the phone's installer did. An installed device is left alone.
#include "platform/install/Installer.h"

#include <cstdlib>

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Text.h"
#include "platform/registry/DeviceDb.h"
#include "platform/registry/Registry.h"

namespace plat {
namespace {

// Copies the shipped files into a scratch folder beside the program folder, writes the missing
// settings and renames the scratch folder into place last. The existence of the program folder is
// what marks a device as installed, so a run broken off before the rename starts over next time.
// The helpers put their reason in m_error through Fail and return false, which Run turns into a
// Failed result.
constexpr std::string_view kScratchSuffix = ".partial-";
constexpr std::wstring_view kThemesFolder = L"themes";
constexpr std::wstring_view kFallbackTheme = L"default";

// Settings names, as the program reads them.
constexpr std::wstring_view kTheme = L"theme";
constexpr std::wstring_view kLanguage = L"language";
constexpr std::wstring_view kCurrentVersion = L"current_version";
constexpr std::wstring_view kResolution = L"resolution";
constexpr std::wstring_view kTrayIcon = L"tray_icon";
constexpr std::wstring_view kDebugInfo = L"debug_info";
constexpr std::wstring_view kCellHistoryListNumber = L"cell_history_list_number";
constexpr std::wstring_view kEventLogItems = L"events_log_items_screen";

constexpr std::wstring_view kDefaultLanguage = L"en";
// Without it the cell history keeps nothing; inside the range the options page offers.
constexpr uint32_t kDefaultCellHistoryLength = 20;
// Without it the event log keeps no entry to show; inside the range its options offer.
constexpr uint32_t kDefaultEventLogItems = 100;

// Brings its own colon so that it can be appended to a message; without an error code it adds
// nothing.
std::string Describe(const std::error_code& error) {
    return error ? ": " + error.message() : std::string();
}

// True when the scratch folder's name carries the id of a process that still runs.
bool BelongsToLiveProcess(const std::string& suffix) {
    char* end = nullptr;
    // The whole suffix must be a number: "1234" is looked up as process 1234, while "12x" stops at
    // the x and counts as belonging to no live process.
    const long pid = std::strtol(suffix.c_str(), &end, 10);
    return !suffix.empty() && *end == '\0' && pid > 0 && IsProcessAlive(static_cast<ProcessId>(pid));
}

} // namespace

Installer::Installer(InstallOptions options) : m_options(std::move(options)) {}

InstallResult Installer::Run() {
    m_error.clear();
    m_programFolder = ProgramFolder();
    if (m_options.shareFolder.empty())
        m_options.shareFolder = ShareFolder();
    if (PathExists(m_programFolder))
        return AddDeferredThemes() ? InstallResult::AlreadyInstalled : InstallResult::Failed;
    if (m_options.shareFolder.empty() || !DirectoryExists(m_options.shareFolder)) {
        Fail("no shipped files to install (share folder \"" + m_options.shareFolder.string() + "\")");
        return InstallResult::Failed;
    }
    std::error_code error;
    if (!MakeDirectories(m_programFolder.parent_path(), &error)) {
        Fail("cannot create " + m_programFolder.parent_path().string() + Describe(error));
        return InstallResult::Failed;
    }
    if (!RemoveStaleScratchFolders(m_programFolder))
        return InstallResult::Failed;
    const std::filesystem::path scratch =
        m_programFolder.string() + std::string(kScratchSuffix) + std::to_string(CurrentProcessId());
    // Settings before the rename: until the folder is in place the device counts as fresh, and writing
    // the settings again is harmless since only missing ones are written.
    if (!CopyTree(m_options.shareFolder, scratch) || !WriteSettings()) {
        // Best effort: what stays behind is cleared as stale by the next start.
        RemoveTree(scratch);
        return InstallResult::Failed;
    }
    if (!MoveFile(scratch, m_programFolder, false, &error)) {
        RemoveTree(scratch); // best effort, as above
        // Another copy of the program finished its install first.
        if (DirectoryExists(m_programFolder))
            return InstallResult::AlreadyInstalled;
        Fail("cannot move the program into " + m_programFolder.string() + Describe(error));
        return InstallResult::Failed;
    }
    return InstallResult::Installed;
}

bool Installer::RemoveStaleScratchFolders(const std::filesystem::path& target) {
    const std::filesystem::path parent = target.parent_path();
    std::error_code error;
    auto entries = ListDirectory(parent, &error);
    if (!entries)
        return Fail("cannot read " + parent.string() + Describe(error));
    const std::string prefix = target.filename().string() + std::string(kScratchSuffix);
    for (const DirectoryEntry& entry : *entries) {
        const std::string name = WideToUtf8(entry.name);
        if (!entry.isDirectory || !name.starts_with(prefix) ||
            BelongsToLiveProcess(name.substr(prefix.size())))
            continue;
        if (!RemoveTree(parent / name, &error))
            return Fail("cannot remove the unfinished install " + (parent / name).string() + Describe(error));
    }
    return true;
}

bool Installer::CopyTree(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    if (!MakeDirectories(to, &error))
        return Fail("cannot create " + to.string() + Describe(error));
    auto entries = ListDirectory(from, &error);
    if (!entries)
        return Fail("cannot read " + from.string() + Describe(error));
    for (const DirectoryEntry& entry : *entries) {
        const std::filesystem::path source = from / WideToUtf8(entry.name);
        const std::filesystem::path target = to / WideToUtf8(entry.name);
        if (IsDeferred(source, entry.isDirectory)) {
            continue;
        } else if (entry.isDirectory) {
            if (!CopyTree(source, target))
                return false;
        } else if (!CopyFile(source, target, true, &error)) {
            return Fail("cannot copy " + source.string() + Describe(error));
        }
    }
    return true;
}

bool Installer::IsDeferred(const std::filesystem::path& source, bool isDirectory) const {
    return isDirectory && !m_options.themeResolution.empty() &&
           source.parent_path().parent_path() == m_options.shareFolder / std::wstring(kThemesFolder) &&
           source.filename() != std::filesystem::path(m_options.themeResolution);
}

bool Installer::AddDeferredThemes() {
    const std::filesystem::path shippedThemes = m_options.shareFolder / std::wstring(kThemesFolder);
    if (m_options.themeResolution.empty() || !DirectoryExists(shippedThemes))
        return true;
    auto themes = ListDirectory(shippedThemes);
    if (!themes)
        return true; // nothing shipped to add
    for (const DirectoryEntry& theme : *themes) {
        const std::filesystem::path installed = m_programFolder / std::wstring(kThemesFolder) / theme.name;
        const std::filesystem::path shipped = shippedThemes / theme.name / m_options.themeResolution;
        // Only themes the install brought get the folder: an installed device gains no new theme.
        if (theme.isDirectory && DirectoryExists(installed) &&
            !PathExists(installed / m_options.themeResolution) && DirectoryExists(shipped) &&
            !CopyIntoPlace(shipped, installed / m_options.themeResolution))
            return false;
    }
    return true;
}

// Copies a folder as the install does: into a scratch folder beside the target, renamed into place last.
bool Installer::CopyIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!RemoveStaleScratchFolders(to))
        return false;
    const std::filesystem::path scratch =
        to.string() + std::string(kScratchSuffix) + std::to_string(CurrentProcessId());
    std::error_code error;
    if (!CopyTree(from, scratch)) {
        RemoveTree(scratch); // best effort: a later start clears it as stale
        return false;
    }
    if (!MoveFile(scratch, to, false, &error)) {
        RemoveTree(scratch);
        return Fail("cannot move " + scratch.string() + " into place" + Describe(error));
    }
    return true;
}

std::wstring Installer::ChooseTheme() const {
    if (!m_options.theme.empty())
        return m_options.theme;
    // A themes folder that cannot be listed is treated like one without theme folders and leads to
    // the fallback; plain files in it are passed over.
    auto themes = ListDirectory(m_options.shareFolder / std::wstring(kThemesFolder));
    if (themes) {
        for (const DirectoryEntry& entry : *themes) {
            if (entry.isDirectory)
                return entry.name;
        }
    }
    return std::wstring(kFallbackTheme);
}

bool Installer::WriteSettings() {
    const std::shared_ptr<DeviceDb> db = DeviceDb::Shared();
    if (!db)
        return Fail("cannot open the device's settings");
    // One change for all of them, never half of them written, and lasting before the folder is renamed
    // into place: an installed folder must never go with settings a power cut took back.
    if (!db->LastingTransaction([this] { return WriteEachSetting(); }))
        return m_error.empty() ? Fail("cannot save the settings") : false;
    return true;
}

bool Installer::WriteEachSetting() {
    RegKey key;
    if (uint32_t result = RegCreateKeyEx(RegRoot::HKLM, kProgramSettingsKey, key); result != kErrorSuccess)
        return Fail("cannot create the settings key (error " + std::to_string(result) + ")");
    struct Setting {
        std::wstring_view name;
        RegType type;
        std::wstring text;
        uint32_t number;
    };
    const Setting settings[] = {
        {kTheme, RegType::Sz, ChooseTheme(), 0},
        {kLanguage, RegType::Sz, std::wstring(kDefaultLanguage), 0},
        {kCurrentVersion, RegType::Sz, ProgramVersion(), 0},
        {kResolution, RegType::Sz, m_options.resolution, 0},
        {kTrayIcon, RegType::Dword, {}, 1},
        {kDebugInfo, RegType::Dword, {}, 0},
        {kCellHistoryListNumber, RegType::Dword, {}, kDefaultCellHistoryLength},
        {kEventLogItems, RegType::Dword, {}, kDefaultEventLogItems},
    };
    uint32_t result = kErrorSuccess;
    for (const Setting& setting : settings) {
        // What someone set on the device before the first start (the device tool) is kept.
        std::vector<uint8_t> existing;
        result = RegQueryValueEx(key, setting.name, nullptr, &existing);
        if (result == kErrorSuccess)
            continue;
        if (result != kErrorFileNotFound)
            break;
        result = setting.type == RegType::Dword ? RegistrySetDWORD(key, L"", setting.name, setting.number)
                                                : RegistrySetString(key, L"", setting.name, setting.text);
        if (result != kErrorSuccess)
            break;
    }
    RegCloseKey(key);
    if (result != kErrorSuccess)
        return Fail("cannot write the settings (error " + std::to_string(result) + ")");
    return true;
}

// Returns false so that a helper can record its reason and give up in one statement.
bool Installer::Fail(std::string reason) {
    m_error = std::move(reason);
    return false;
}

InstallResult InstallIfFresh(const InstallOptions& options, std::string* error) {
    Installer installer(options);
    const InstallResult result = installer.Run();
    // Written on success too, where it clears whatever text the caller's string held.
    if (error)
        *error = installer.Error();
    return result;
}

std::wstring ProgramVersion() {
    return Utf8ToWide(TVX_PROGRAM_VERSION);
}

} // namespace plat
