// CCpuMgr: requests a system power state (standby, screen off, reset: the platform's state flags, passed
// on unchanged) with the force flag. It never reads the device: its status stays "not read".
#pragma once

#include <cstdint>
#include <string>

#include "foundation/Mgr.h"

class CCpuMgr : public CMgr {
public:
    static constexpr uint32_t kForceFlag = 0x1000;

    CCpuMgr();
    ~CCpuMgr() override;

    void Initialize() override {}
    int GetId() const override { return kIdPower; }
    void RefreshStatusChild() override {}
    void ForceStatusChild(int value, int timeLimitMin) override;
    void SwitchOn() override {}
    void HandleCommand(int, int) override {}
    std::wstring GetName() override;
    std::wstring GetStatusName(int value) override;
};
