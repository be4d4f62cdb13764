// The telephony line of the simulated phone, in the calls the application makes: line applications,
// one line device, the equipment (radio) state and network registration. Requests answer later with a
// reply message on the phone's thread.
#pragma once
#include <cstdint>
#include <functional>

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

// Tests: the number of line applications and lines still open.
int OpenLineApplications();
int OpenLines();
// Tests: the next count requests change the phone but their replies are lost.
void LoseNextLineReplies(int count);

} // namespace plat
