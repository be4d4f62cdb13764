// The "BUTTON" class lives with the other controls; this name stays for the code that includes it here.
#pragma once

#include "platform/ui/controls/ButtonControl.h"
