// Every setting of the program: the names of its values under the program's registry key, and their kinds.
// Code reads and writes settings only through these names.
#pragma once

#include <array>
#include <string_view>

namespace Settings {

// HKEY_LOCAL_MACHINE key that holds every value below.
inline constexpr std::wstring_view kKeyPath = L"\\SOFTWARE\\Korvane\\Tavrenolix";

enum class Kind { Number, Text, Bytes };

// Numbers (REG_DWORD). A value never written reads as 0, the off or none state of each.
inline constexpr std::wstring_view kActivateIdle = L"activate_idle";
inline constexpr std::wstring_view kAllowWindowsCloseTvx = L"allow_windows_close_tvx";
inline constexpr std::wstring_view kAwakeToExecuteActions = L"awake_to_execute_actions";
inline constexpr std::wstring_view kAwakeToRefreshLocation = L"awake_to_refresh_location";
inline constexpr std::wstring_view kBacklightMode = L"backlight_mode";
inline constexpr std::wstring_view kCellHistoryListNumber = L"cell_history_list_number";
inline constexpr std::wstring_view kDebugInfo = L"debug_info";
inline constexpr std::wstring_view kEventsLogFileMaxSize = L"events_log_file_max_size";
inline constexpr std::wstring_view kEventsLogItemsScreen = L"events_log_items_screen";
inline constexpr std::wstring_view kEventsLogWriteToFile = L"events_log_write_to_file";
inline constexpr std::wstring_view kIntelligentLacMode = L"intelligent_lac_mode";
inline constexpr std::wstring_view kLastPlace = L"last_place";
inline constexpr std::wstring_view kLocationMode = L"location_mode";
inline constexpr std::wstring_view kLocationNotificationReceived = L"location_notification_received";
inline constexpr std::wstring_view kMailProvider = L"mail_provider";
inline constexpr std::wstring_view kProfileChangeMode = L"profile_change_mode";
inline constexpr std::wstring_view kRefreshLocation = L"refresh_location";
inline constexpr std::wstring_view kSecondsIdle = L"seconds_idle";
inline constexpr std::wstring_view kTrayIcon = L"tray_icon";

// Texts (REG_SZ). A value never written reads as empty.
inline constexpr std::wstring_view kConnectionPrefered = L"connection_prefered";
inline constexpr std::wstring_view kCurrentFrame = L"current_frame";
inline constexpr std::wstring_view kCurrentPlace = L"current_place";
inline constexpr std::wstring_view kCurrentVersion = L"current_version";
inline constexpr std::wstring_view kLanguage = L"language";
inline constexpr std::wstring_view kResolution = L"resolution";
inline constexpr std::wstring_view kTheme = L"theme";
// The base address of the update server ("http://host:port"); empty: no version check at all.
inline constexpr std::wstring_view kUpdateServer = L"update_server";

// Raw bytes (REG_BINARY): the protected SIM codes.
inline constexpr std::wstring_view kPin = L"pin";
inline constexpr std::wstring_view kPin2 = L"pin2";

// "debug_info" means debug mode only with exactly this value.
inline constexpr unsigned kDebugInfoOn = 1;

struct Entry {
    std::wstring_view name;
    Kind kind;
};

// The whole table, for tools and tests that walk every setting.
inline constexpr std::array kAll = {
    Entry{kActivateIdle, Kind::Number},
    Entry{kAllowWindowsCloseTvx, Kind::Number},
    Entry{kAwakeToExecuteActions, Kind::Number},
    Entry{kAwakeToRefreshLocation, Kind::Number},
    Entry{kBacklightMode, Kind::Number},
    Entry{kCellHistoryListNumber, Kind::Number},
    Entry{kConnectionPrefered, Kind::Text},
    Entry{kCurrentFrame, Kind::Text},
    Entry{kCurrentPlace, Kind::Text},
    Entry{kCurrentVersion, Kind::Text},
    Entry{kDebugInfo, Kind::Number},
    Entry{kEventsLogFileMaxSize, Kind::Number},
    Entry{kEventsLogItemsScreen, Kind::Number},
    Entry{kEventsLogWriteToFile, Kind::Number},
    Entry{kIntelligentLacMode, Kind::Number},
    Entry{kLanguage, Kind::Text},
    Entry{kLastPlace, Kind::Number},
    Entry{kLocationMode, Kind::Number},
    Entry{kLocationNotificationReceived, Kind::Number},
    Entry{kMailProvider, Kind::Number},
    Entry{kPin, Kind::Bytes},
    Entry{kPin2, Kind::Bytes},
    Entry{kProfileChangeMode, Kind::Number},
    Entry{kRefreshLocation, Kind::Number},
    Entry{kResolution, Kind::Text},
    Entry{kSecondsIdle, Kind::Number},
    Entry{kTheme, Kind::Text},
    Entry{kTrayIcon, Kind::Number},
    Entry{kUpdateServer, Kind::Text},
};

} // namespace Settings
