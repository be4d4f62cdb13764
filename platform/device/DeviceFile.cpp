// The beam device over the simulated phone's state; handles in a table, never reused.
#include "platform/device/DeviceFile.h"

#include <cstring>
#include <mutex>
#include <set>

#include "platform/core/Format.h"
#include "platform/device/SimulatedPhone.h"

namespace plat {

namespace {

struct Files {
    std::mutex lock;
    std::set<DeviceFileHandle> open; // guarded by lock
    DeviceFileHandle next = 1;       // guarded by lock
};

Files& TheFiles() {
    static Files* const files = new Files;
    return *files;
}

bool IsOpen(DeviceFileHandle device) {
    Files& files = TheFiles();
    std::lock_guard lock(files.lock);
    return files.open.contains(device);
}

void AppendControl(std::wstring& list, const std::wstring& control) {
    if (!list.empty())
        list += L' ';
    list += control;
}

} // namespace

DeviceFileHandle CreateDeviceFile(const std::wstring& name, uint32_t access, uint32_t /*share*/,
                                  uint32_t creation) {
    if (name != kBeamDevice || creation != kOpenExisting || access == 0)
        return kNoDeviceFile;
    SimulatedPhone& phone = SimulatedPhone::Get();
    if (phone.State().failBeamMissing != 0)
        return kNoDeviceFile;
    // Each opening starts a new list of controls, so the tool shows what the last change did.
    if (!phone.Update([](PhoneState& state) { state.beamIoctls.clear(); }))
        return kNoDeviceFile;
    Files& files = TheFiles();
    std::lock_guard lock(files.lock);
    const DeviceFileHandle handle = files.next++;
    files.open.insert(handle);
    return handle;
}

bool DeviceIoControl(DeviceFileHandle device, uint32_t code, std::span<const uint8_t> input) {
    if (!IsOpen(device))
        return false;
    std::wstring control = Format(L"0x%08X", code);
    int on = -1;
    switch (code) {
    case kIoctlBeamOn:
        on = 1;
        break;
    case kIoctlBeamOff:
        on = 0;
        break;
    case kIoctlBeamMode: {
        uint32_t mode = 0;
        if (input.size() != sizeof(mode))
            return false;
        std::memcpy(&mode, input.data(), sizeof(mode));
        control += Format(L":%u", mode);
        break;
    }
    default:
        return false;
    }
    return SimulatedPhone::Get().Update([&](PhoneState& state) {
        AppendControl(state.beamIoctls, control);
        if (on >= 0)
            state.beamOn = on;
    });
}

bool CloseDeviceFile(DeviceFileHandle device) {
    Files& files = TheFiles();
    std::lock_guard lock(files.lock);
    return files.open.erase(device) != 0;
}

int OpenDeviceFiles() {
    Files& files = TheFiles();
    std::lock_guard lock(files.lock);
    return static_cast<int>(files.open.size());
}

} // namespace plat
