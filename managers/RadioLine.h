// The phone line of a radio switch (the phone manager's switch and the band manager's reset): the four
// requests it keeps open, which of them a line reply answers, and closing the line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "platform/device/Telephony.h"

enum class RadioReply { None, Unregister, Minimum, Full, Register };

// The kept request the reply answers, cleared so a repeated reply finds nothing; None for a stale reply.
// The caller holds the lock that guards the request ids (0: none kept).
inline RadioReply TakeRadioReply(int32_t requestId, int32_t& unregister, int32_t& minimum, int32_t& full,
                                 int32_t& registration) {
    const std::pair<int32_t*, RadioReply> kept[] = {{&unregister, RadioReply::Unregister},
                                                    {&minimum, RadioReply::Minimum},
                                                    {&full, RadioReply::Full},
                                                    {&registration, RadioReply::Register}};
    for (const auto& [request, reply] : kept) {
        if (requestId > 0 && *request == requestId) {
            *request = 0;
            return reply;
        }
    }
    return RadioReply::None;
}

// Closes the line and shuts the line application down (either may be 0); a failure only goes to the
// trace, under the manager's name.
inline void CloseRadioLine(plat::HLineApp app, plat::HLine line, const wchar_t* manager) {
    if (line != 0 && plat::lineClose(line) != 0)
        TraceLog(kTraceWarning, L"%s: lineClose fallo", std::wstring(manager));
    if (app != 0 && plat::lineShutdown(app) != 0)
        TraceLog(kTraceWarning, L"%s: lineShutdown fallo", std::wstring(manager));
}
