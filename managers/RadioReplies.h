// The line requests a radio switch keeps open (the phone manager's switch and the band manager's reset
// send the same four), and which of them a line reply answers.
#pragma once

#include <cstdint>
#include <utility>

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
