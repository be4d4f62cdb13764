// System sounds over the simulated phone's state.
#include "platform/device/SystemSound.h"

#include "platform/device/SimulatedPhone.h"

namespace plat {

// Plays a sound by raising a count and noting its name in one update of the phone's state; a value
// with no case is named "unknown".
const wchar_t* SystemSoundName(SystemSound sound) {
    switch (sound) {
    case SystemSound::Exclamation:
        return L"exclamation";
    }
    return L"unknown";
}

bool PlaySystemSound(SystemSound sound) {
    return SimulatedPhone::Get().Update([sound](PhoneState& phone) {
        ++phone.systemSoundsPlayed;
        phone.lastSystemSound = SystemSoundName(sound);
    });
}

} // namespace plat
