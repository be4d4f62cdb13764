// A listener of the state broker: it receives every registry-change message and recognises its own
// by the registration handle in the packet's first 32-bit word.
#pragma once
#include <cstdint>

class IBrokerListener {
public:
    virtual ~IBrokerListener() = default;
    virtual void OnBrokerEvent(const uint8_t* packet) = 0;
};
