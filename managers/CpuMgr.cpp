// CCpuMgr: one power-state request per change; a refusal is only traced.
#include "managers/CpuMgr.h"

#include "foundation/AppHooks.h"
#include "platform/core/Format.h"
#include "platform/device/Power.h"

namespace {

constexpr size_t kStatusNameMaxChars = 19;

} // namespace

CCpuMgr::CCpuMgr() : CMgr(kIdPower) {}

CCpuMgr::~CCpuMgr() {
    Stop();
}

void CCpuMgr::ForceStatusChild(int value, int) {
    if (const uint32_t error = plat::SetSystemPowerState(nullptr, static_cast<uint32_t>(value), kForceFlag))
        AppHooks::Trace(kTraceWarning, plat::Format(L"CCpuMgr: power state 0x%X refused (%u)", value, error));
}

std::wstring CCpuMgr::GetName() {
    return AppHooks::GetText(L"EVENT_LOG_MGR_CPU_NAME");
}

std::wstring CCpuMgr::GetStatusName(int value) {
    return plat::FormatN(kStatusNameMaxChars, L"[%d]", value);
}
