// CBeamMgr: switches infrared beaming on (1) and off (0) through the beam device's I/O controls. It
// never reads the device: its status stays "not read".
#pragma once

#include <string>

#include "foundation/Mgr.h"

class CBeamMgr : public CMgr {
public:
    static constexpr int kValueOff = 0;
    static constexpr int kValueOn = 1;
    // The mode word given to the device after switching it on.
    static constexpr uint32_t kBeamMode = 1;

    CBeamMgr();
    ~CBeamMgr() override;

    static CBeamMgr* GetInstance();

    void Initialize() override {}
    int GetId() const override { return kIdBeam; }
    void RefreshStatusChild() override {}
    void ForceStatusChild(int value, int timeLimitMin) override;
    void SwitchOn() override {}
    void HandleCommand(int, int) override {}
    std::wstring GetName() override;
    std::wstring GetStatusName(int value) override;
};
