// The phone's system sounds, the short sounds that go with a warning or a message. The simulated phone
// has no speaker: it keeps how many it was asked to play and the kind of the last, for the device tool.
#pragma once

namespace plat {

enum class SystemSound { Exclamation };

// The kind as the phone's state and the device tool name it ("exclamation").
const wchar_t* SystemSoundName(SystemSound sound);

// Plays a system sound; false when the phone's state could not be written.
bool PlaySystemSound(SystemSound sound);

} // namespace plat
