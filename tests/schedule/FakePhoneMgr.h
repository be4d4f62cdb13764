// A stand-in for the phone manager in the schedule tests: its status changes reach the location
// manager and the schedule engine as the real manager's would.
#pragma once

#include "foundation/Mgr.h"

class FakePhoneMgr : public CMgr {
public:
    FakePhoneMgr() : CMgr(kIdPhone) {}
    ~FakePhoneMgr() override { Stop(); }
    void Initialize() override {}
    int GetId() const override { return kIdPhone; }
    void RefreshStatusChild() override {}
    void ForceStatusChild(int, int) override {}
    void SwitchOn() override {}
    void HandleCommand(int, int) override {}
    void Fire(int status) {
        SetStatusValue(status);
        FireStatusChanged(kReasonOther);
    }
};
