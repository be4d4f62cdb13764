// CValueDialogs: the slots of the value dialogs.
#include "dialogs/ValueDialogs.h"

std::mutex CValueDialogs::s_mutex;
CValueDialogs::Slots CValueDialogs::s_slots;

void CValueDialogs::Reset() {
    std::lock_guard lock(s_mutex);
    s_slots = Slots();
}
