// Where the simulated phone keeps its state: device.db for the program and the device tool,
// memory for tests. Storage only loads and saves; the phone decides what a change means.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/device/PhoneState.h"

namespace plat {

class PhoneStorage {
public:
    virtual ~PhoneStorage() = default;
    // The stored state; nullopt when nothing was stored yet (a fresh device).
    virtual std::optional<PhoneState> Load() = 0;
    virtual bool Save(const PhoneState& state) = 0;
    // Called (on any thread, outside the storage's locks) when another process changed the state.
    virtual void SetExternalChangeHandler(std::function<void()> handler) = 0;
    // The band mode the phone's settings keep, read when the radio comes on; nullopt when there is none.
    virtual std::optional<uint32_t> BandMode() { return std::nullopt; }
    // False once the device folder this storage lives in is no longer the current one (tests move it).
    virtual bool IsCurrent() const { return true; }
};

// The state in the current device folder's device.db (the program and the device tool).
std::unique_ptr<PhoneStorage> MakeDevicePhoneStorage();

class MemoryPhoneStorage final : public PhoneStorage {
public:
    std::optional<PhoneState> Load() override { return m_state; }
    bool Save(const PhoneState& state) override {
        m_state = state;
        return true;
    }
    void SetExternalChangeHandler(std::function<void()> handler) override { m_handler = std::move(handler); }
    // Tests of the band: the mode is read from the current device folder's registry, as on a device.
    std::optional<uint32_t> BandMode() override;
    bool bandFromRegistry = false;
    // Tests: what another process writing the state would look like.
    void WriteFromOutside(const PhoneState& state) {
        m_state = state;
        if (m_handler)
            m_handler();
    }

private:
    std::optional<PhoneState> m_state;
    std::function<void()> m_handler;
};

} // namespace plat
