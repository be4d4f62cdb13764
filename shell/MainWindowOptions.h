// The choices of the main window's pop-ups for each device status and for the place: pure tables, so
// that what a pop-up offers is decided in one place and read by the tests as it is.
#pragma once

#include <string_view>
#include <vector>

namespace MainWindowOptions {

// The settings option of the device pop-ups; the place pop-up's "PLACES" has the same id.
constexpr int kSettings = 40021;
// The place pop-up's commands (also the location sub-menu's).
constexpr int kPlaces = 40021;
constexpr int kSchedule = 40016;
constexpr int kActions = 40041;
constexpr int kAddPlace = 40025;
constexpr int kAssignPlace = 40051;
constexpr int kLock = 40055;
constexpr int kUnlock = 40056;

struct Option {
    std::wstring_view captionKey; // translated; empty: the caption is fixed by the caller
    int id;
    std::wstring_view skinId; // empty: the device button's own skin id and images for the status id
    bool operator==(const Option&) const = default;
};

std::vector<Option> Bluetooth(int status);
std::vector<Option> Ringer(int status);
// Only the other state while it is known: an expiring limit toggles back, so "ON" while on would end off.
std::vector<Option> Wifi(int status);
std::vector<Option> Band(int status);
std::vector<Option> Connections(int status);

struct PlaceState {
    bool covered;   // the location key is not 0
    bool known;     // the key is bound to a place
    bool periodNow; // that place has a period in effect now
    bool locked;
};
std::vector<Option> Place(const PlaceState& state);

} // namespace MainWindowOptions
