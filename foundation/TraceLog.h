// TraceLog: the diagnostic trace of method entries, exits, warnings and errors.
// Release builds write nothing and only return the level; debug builds hand the text to the trace hook.
#pragma once

#ifndef NDEBUG
#include "foundation/AppHooks.h"
#include "platform/core/Format.h"
#endif

// Trace levels in use: 0 detail, 1 normal, 3 warning, 4 error.
template <typename... Args> int TraceLog(int level, const wchar_t* format, const Args&... args) {
#ifndef NDEBUG
    AppHooks::Trace(level, plat::Format(format, args...));
#else
    static_cast<void>(format);
    (static_cast<void>(args), ...);
#endif
    return level;
}
