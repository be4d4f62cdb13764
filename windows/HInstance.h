// The module instance the entry is given; stored and handed on, never interpreted.
#pragma once

#include <cstdint>

using HINSTANCE = std::uintptr_t;
