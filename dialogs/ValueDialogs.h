// CValueDialogs: the seam through which the settings pages and the main window's pop-ups open the small
// value dialogs (a location number, a sound level, a ring tone, the backlight levels, a forwarding
// number, a message, a file, a theme) and the about dialog. Each has one slot, empty until its dialog is
// built; a caller greys or leaves out what an empty slot would open. Tests install stand-ins.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/ui/WindowTypes.h"

class CValueDialogs {
public:
    // What each dialog is given and gives back; the caller reads the values after a result of 1.
    struct AddLocation {
        int number = 0;
        bool isCell = true; // false: places are recognised by LAC
    };
    struct SoundLevel {
        int level = -1; // 1 to 5 after a choice
    };
    struct RingTone {
        std::wstring displayName;
        std::wstring filePath;
        std::wstring ringScript;
        int volume = 0;
    };
    struct Backlight {
        int batteryLevel = 0; // 0 to 10
        int acLevel = 0;
    };
    struct CallForward {
        std::wstring number;
    };
    struct Message {
        std::wstring to;
        std::wstring subject;
        std::wstring text;
        bool isSms = false; // an SMS has no subject
    };
    struct ChooseFile {
        std::wstring filePath;
        std::wstring filter; // description and pattern pairs, each ended by a null character
    };
    struct Theme {
        std::wstring name;
    };
    // The about dialog (the main window's command 9) takes and gives nothing.
    struct About {};

    // Opens the dialog over the parent and returns its result: 1 saved or chosen, 2 cancelled, -1 when
    // it could not be created.
    template <class Values> using Slot = std::function<int(plat::ui::HWND parent, Values& values)>;

    // Fills (or, with an empty slot, empties) the dialog's slot. Any thread.
    template <class Values> static void Install(Slot<Values> slot) {
        std::lock_guard lock(s_mutex);
        std::get<Slot<Values>>(s_slots) = std::move(slot);
    }
    template <class Values> static bool Has() {
        std::lock_guard lock(s_mutex);
        return static_cast<bool>(std::get<Slot<Values>>(s_slots));
    }
    // Runs the dialog's slot; -1 with the values untouched when the slot is empty.
    template <class Values> static int Open(plat::ui::HWND parent, Values& values) {
        Slot<Values> slot;
        {
            std::lock_guard lock(s_mutex);
            slot = std::get<Slot<Values>>(s_slots);
        }
        return slot ? slot(parent, values) : kNotCreated;
    }
    // Empties every slot (tests).
    static void Reset();

    static constexpr int kNotCreated = -1;

private:
    using Slots = std::tuple<Slot<AddLocation>, Slot<SoundLevel>, Slot<RingTone>, Slot<Backlight>,
                             Slot<CallForward>, Slot<Message>, Slot<ChooseFile>, Slot<Theme>, Slot<About>>;
    static std::mutex s_mutex;
    static Slots s_slots; // guarded by s_mutex
};
