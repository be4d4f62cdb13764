// CBeamMgr: one opening of the beam device per change; the device's answers are only traced.
#include "managers/BeamMgr.h"

#include <array>
#include <atomic>
#include <cstring>
#include <span>

#include "foundation/AppHooks.h"
#include "platform/device/DeviceFile.h"

namespace {

std::atomic<CBeamMgr*> s_instance{nullptr};

void Control(plat::DeviceFileHandle device, uint32_t code, std::span<const uint8_t> input = {}) {
    if (!plat::DeviceIoControl(device, code, input))
        AppHooks::Trace(kTraceWarning, L"CBeamMgr: the beam device refused a control");
}

} // namespace

CBeamMgr::CBeamMgr() : CMgr(kIdBeam) {
    s_instance = this;
}

CBeamMgr::~CBeamMgr() {
    Stop();
    CBeamMgr* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

CBeamMgr* CBeamMgr::GetInstance() {
    return s_instance.load();
}

void CBeamMgr::ForceStatusChild(int value, int) {
    if (value != kValueOff && value != kValueOn)
        return;
    const plat::DeviceFileHandle device = plat::CreateDeviceFile(
        plat::kBeamDevice, plat::kGenericRead | plat::kGenericWrite, plat::kShareNone, plat::kOpenExisting);
    if (device == plat::kNoDeviceFile) {
        AppHooks::Trace(kTraceWarning, L"CBeamMgr: no beam device");
        return;
    }
    if (value == kValueOn) {
        Control(device, plat::kIoctlBeamOn);
        std::array<uint8_t, sizeof(kBeamMode)> mode{};
        std::memcpy(mode.data(), &kBeamMode, mode.size());
        Control(device, plat::kIoctlBeamMode, mode);
    } else {
        Control(device, plat::kIoctlBeamOff);
    }
    plat::CloseDeviceFile(device);
}

std::wstring CBeamMgr::GetName() {
    return AppHooks::GetText(L"EVENT_LOG_MGR_BEAM_NAME");
}

std::wstring CBeamMgr::GetStatusName(int value) {
    switch (value) {
    case kValueOff:
        return AppHooks::GetText(L"EVENT_LOG_MGR_BEAM_STATUS_OFF");
    case kValueOn:
        return AppHooks::GetText(L"EVENT_LOG_MGR_BEAM_STATUS_ON");
    default:
        return L"unknown";
    }
}
