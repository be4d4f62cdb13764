// Device files of the simulated phone, opened by name and driven by I/O controls. The one device is the
// infrared beam's ("OBX0:"), which keeps whether beaming is on and the controls of its last opening.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace plat {

using DeviceFileHandle = uint32_t;
constexpr DeviceFileHandle kNoDeviceFile = 0;

constexpr uint32_t kGenericRead = 0x80000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kShareNone = 0;
constexpr uint32_t kOpenExisting = 3;

constexpr const wchar_t* kBeamDevice = L"OBX0:";
// The beam device's controls: beaming on, beaming off, and its mode word (a 4-byte input).
constexpr uint32_t kIoctlBeamOn = 0x01040004;
constexpr uint32_t kIoctlBeamOff = 0x01040008;
constexpr uint32_t kIoctlBeamMode = 0x01040020;

// kNoDeviceFile when there is no such device (or the beam is taken out by "fault.beam_missing").
DeviceFileHandle CreateDeviceFile(const std::wstring& name, uint32_t access, uint32_t share,
                                  uint32_t creation);
// False for a handle that is not open, a control the device does not know or a missing input.
bool DeviceIoControl(DeviceFileHandle device, uint32_t code, std::span<const uint8_t> input = {});
bool CloseDeviceFile(DeviceFileHandle device);

// Tests: the handles still open.
int OpenDeviceFiles();

} // namespace plat
