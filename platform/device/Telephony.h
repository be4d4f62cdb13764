// The telephony line of the simulated phone, in the calls the application makes: line applications,
// one line device, the equipment (radio) state and network registration. Requests answer later with a
// reply message on the phone's thread.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace plat {

using HLineApp = uint32_t;
using HLine = uint32_t;

constexpr uint32_t kLineReply = 12; // message: param1 = request id, param2 = result (0 = success)

// Error results (negative when read as int32_t), kept equal to the phone's numbers.
constexpr uint32_t kLineErrBadDeviceId = 0x80000002;
constexpr uint32_t kLineErrInvalLineHandle = 0x8000002B;
constexpr uint32_t kLineErrInvalAppHandle = 0x80000015;
constexpr uint32_t kLineErrNoMem = 0x80000044;
constexpr uint32_t kLineErrOperationFailed = 0x80000048;
constexpr uint32_t kLineErrResourceUnavail = 0x80000047;
constexpr uint32_t kLineErrInvalAddress = 0x80000010;
constexpr uint32_t kLineErrOperationUnavail = 0x80000049;

constexpr uint32_t kLineRegisterAutomatic = 1;

struct LineMessage {
    HLine line = 0;
    uint32_t message = 0;
    uintptr_t instance = 0;
    uintptr_t param1 = 0;
    uintptr_t param2 = 0;
    uintptr_t param3 = 0;
};
using LineCallback = std::function<void(const LineMessage&)>;

// All return 0 on success or an error above; the asynchronous ones return a positive request id.
int32_t lineInitializeEx(HLineApp* app, uintptr_t instance, LineCallback callback, uint32_t* deviceCount);
int32_t lineShutdown(HLineApp app);
int32_t lineOpen(HLineApp app, uint32_t deviceId, HLine* line, uint32_t apiVersion, uint32_t privileges);
int32_t lineClose(HLine line);
int32_t lineGetEquipmentState(HLine line, uint32_t* equipmentState, uint32_t* radioSupport);
int32_t lineSetEquipmentState(HLine line, uint32_t equipmentState);
int32_t lineRegister(HLine line, uint32_t mode);
int32_t lineUnregister(HLine line);
int32_t lineGetRegisterStatus(HLine line, uint32_t* status);

// Call forwarding. The forward list as the line reads it: a 32-bit total size and entry count, then
// per entry six 32-bit fields (mode, caller-address size and offset, destination country code,
// destination-address size and offset); addresses are zero-terminated UTF-16 texts at their offsets
// from the start of the list. Only unconditional forwarding of one entry is offered.
constexpr uint32_t kLineForwardModeUnconditional = 1;
constexpr size_t kLineForwardListHeaderBytes = 8;
constexpr size_t kLineForwardEntryBytes = 24;
// Forwards the line's calls to the list's destination, or cancels forwarding with an empty list; the
// reply fails while the radio is off or unregistered, or with "fault.forward". A list that cannot be
// read is refused at once with kLineErrInvalAddress.
int32_t lineForward(HLine line, bool allAddresses, uint32_t addressId, std::span<const uint8_t> forwardList,
                    uint32_t ringsNoAnswer);

// The phone's name of a line error ("LINEERR_OPERATIONFAILED"), or its number for another.
std::wstring LineErrorName(uint32_t code);

// Tests: the number of line applications and lines still open.
int OpenLineApplications();
int OpenLines();
// Tests: the next count requests change the phone but their replies are lost.
void LoseNextLineReplies(int count);

} // namespace plat
