// The phone's interlocked counter calls over std::atomic, for code that keeps their names.
// Each returns what the phone's call returns (the new value, or the previous one for exchanges).
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

inline int32_t InterlockedIncrement(std::atomic<int32_t>& value) {
    return ++value;
}
inline int32_t InterlockedDecrement(std::atomic<int32_t>& value) {
    return --value;
}
inline int32_t InterlockedExchange(std::atomic<int32_t>& value, int32_t next) {
    return value.exchange(next);
}
// Stores next when value equals expected; returns the value found.
inline int32_t InterlockedCompareExchange(std::atomic<int32_t>& value, int32_t next, int32_t expected) {
    value.compare_exchange_strong(expected, next);
    return expected;
}

} // namespace plat
