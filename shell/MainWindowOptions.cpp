// The main window's pop-up choices by status.
#include "shell/MainWindowOptions.h"

namespace MainWindowOptions {

namespace {

constexpr Option kSettingsOption{L"SETTINGS", kSettings, L"settings"};

// The device options whose id differs from the status: each status is offered only when it is not the
// current one.
std::vector<Option> Others(int status, std::initializer_list<Option> all) {
    std::vector<Option> offered;
    for (const Option& option : all)
        if (option.id != status)
            offered.push_back(option);
    return offered;
}

} // namespace

std::vector<Option> Bluetooth(int status) {
    std::vector<Option> offered;
    if (status >= 0 && status <= 2)
        offered = Others(status, {{L"BT OFF", 0, {}}, {L"BT ON", 1, {}}, {L"BT DISCOVERABLE", 2, {}}});
    // An unknown status offers only the settings.
    offered.push_back(kSettingsOption);
    return offered;
}

std::vector<Option> Ringer(int status) {
    // "ON" even while on: it is how the volume is changed.
    std::vector<Option> offered{{L"ON", 2, {}}};
    if (status != 0)
        offered.push_back({L"MUTE", 0, {}});
    if (status != 1)
        offered.push_back({L"VIBRATE", 1, {}});
    return offered;
}

std::vector<Option> Wifi(int status) {
    std::vector<Option> offered;
    if (status != 1)
        offered.push_back({L"ON", 1, {}});
    if (status != 0)
        offered.push_back({L"OFF", 0, {}});
    // The settings program's short name, fixed and untranslated.
    offered.push_back({{}, kSettings, L"settings"});
    return offered;
}

std::vector<Option> Band(int status) {
    switch (status) {
    case 0:
        return {{L"BAND 2G", 1, {}}, {L"BAND 3G", 2, {}}};
    case 1:
        return {{L"BAND AUTO", 0, {}}, {L"BAND 3G", 2, {}}};
    case 2:
        return {{L"BAND 2G", 1, {}}, {L"BAND AUTO", 0, {}}};
    default:
        return {};
    }
}

std::vector<Option> Connections(int status) {
    std::vector<Option> offered =
        Others(status, {{L"DISABLE", 0, {}}, {L"DISCONNECTED", 1, {}}, {L"CONNECTED", 2, {}}});
    offered.push_back({L"MANAGE", kSettings, L"settings"});
    return offered;
}

std::vector<Option> Place(const PlaceState& state) {
    std::vector<Option> offered{{L"PLACES", kPlaces, L"places"}};
    if (state.known) {
        offered.push_back({L"SCHEDULE", kSchedule, L"schedule"});
        if (state.periodNow)
            offered.push_back({L"ACTIONS", kActions, L"actions"});
    } else if (state.covered) {
        // Without coverage (key 0) there is no location to bind.
        offered.push_back({L"ADD PLACE", kAddPlace, L"add_place"});
        offered.push_back({L"ASSIGN TO PLACE", kAssignPlace, L"assign_place"});
    }
    if (state.locked)
        offered.push_back({L"UNBLOCK PROFILE", kUnlock, L"unlock"});
    else
        offered.push_back({L"BLOCK PROFILE", kLock, L"lock"});
    return offered;
}

} // namespace MainWindowOptions
