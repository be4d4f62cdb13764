// Everything a thread synchronises with: events, wait-any, timed and plain recursive locks, counters.
// Include this one header rather than the single classes.
#pragma once

#include "platform/core/CriticalSection.h"
#include "platform/core/Event.h"
#include "platform/core/Interlocked.h"
#include "platform/core/TimedMutex.h"
#include "platform/core/Waiter.h"
