// Named events of the simulated phone, as a program opens them to signal a driver. Only setting matters
// here: the drivers of the device (the backlight's) act when their event is set; nobody waits on them.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

using NamedEventHandle = uint32_t;

// Opens the event of that name, creating it when it is new; 0 for an empty name. The reset mode and
// the initial state are kept for the event's first opener only, as on the phone.
NamedEventHandle CreateNamedEvent(bool manualReset, bool initialState, const std::wstring& name);
// Sets the event: the device's driver for it, if any, acts now on the calling thread.
bool SetNamedEvent(NamedEventHandle event);
bool CloseNamedEvent(NamedEventHandle event);

// Tests: the handles still open.
int OpenNamedEvents();

} // namespace plat
