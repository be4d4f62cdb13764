// Line applications and lines over the simulated phone. Handles are never reused, so a reply for an
// application that shut down meanwhile finds nobody and is dropped.
#include "platform/device/Telephony.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/core/Format.h"
#include "platform/device/CallbackGate.h"
#include "platform/device/SimulatedPhone.h"

namespace plat {

namespace {

// Answers each line request in two steps on the phone's queue. The calling thread checks the line,
// takes a request id and posts the change; once the change has run, it posts a reply, which looks
// the application up again by handle and calls its callback. Applications, lines, counters and the
// replies to lose share one record under one lock, which a request lets go of before it posts. An
// application must be initialized before it can open a line, and shutting it down removes its
// lines as well.
struct LineApplication {
    uintptr_t instance = 0;
    LineCallback callback;
};

struct Clients {
    CallbackGate gate;
    // Bound to the gate's own mutex, so the gate must stay declared above it: members are
    // initialized in order of declaration.
    std::mutex& lock = gate.Lock();
    std::map<HLineApp, LineApplication> apps; // guarded by lock
    std::map<HLine, HLineApp> lines;          // guarded by lock
    // Applications and lines draw from the same counter: if the first application gets 1, a line
    // opened next gets 2. It starts at 1 because the calls set their handle to 0 when they fail.
    uint32_t nextHandle = 1;                  // guarded by lock
    int32_t nextRequest = 1;                  // guarded by lock
    int repliesToLose = 0;                    // guarded by lock
};

Clients& TheClients() {
    // Never destroyed: the phone's delivery thread may still call in while the process ends.
    static Clients* const clients = new Clients;
    return *clients;
}

// The codes have the top bit set, so they turn negative and cannot be mistaken for a request id:
// 0x80000048 becomes -2147483576.
int32_t Error(uint32_t code) {
    return static_cast<int32_t>(code);
}

// Copies the owner out under the lock, so the line may be closed again as soon as this returns. On
// false, *app is left unset.
bool FindLine(HLine line, HLineApp* app) {
    Clients& clients = TheClients();
    std::lock_guard lock(clients.lock);
    auto it = clients.lines.find(line);
    if (it == clients.lines.end())
        return false;
    *app = it->second;
    return true;
}

// Ids start at 1, as the same return value uses 0 for success and negative numbers for errors.
int32_t NewRequestId() {
    Clients& clients = TheClients();
    std::lock_guard lock(clients.lock);
    int32_t id = clients.nextRequest++;
    if (clients.nextRequest <= 0)
        clients.nextRequest = 1;
    return id;
}

// Changes the phone, then replies on the phone's thread, after the change's own notices.
int32_t Request(HLine line, std::function<uint32_t(SimulatedPhone&)> action) {
    HLineApp app;
    // An unknown line is refused here, before an id is taken or anything is posted, so no reply
    // follows.
    if (!FindLine(line, &app))
        return Error(kLineErrInvalLineHandle);
    int32_t requestId = NewRequestId();
    bool lose = false;
    {
        Clients& clients = TheClients();
        std::lock_guard lock(clients.lock);
        // Decided when the request is made, not when it runs. With a count of 2, the next two
        // requests on open lines lose their replies; one refused for its handle uses up none.
        if (clients.repliesToLose > 0) {
            --clients.repliesToLose;
            lose = true;
        }
    }
    SimulatedPhone& phone = SimulatedPhone::Get();
    // Takes the application's handle and not its callback, since the application may shut down
    // before the reply is due.
    phone.Post([&phone, line, app, requestId, lose, action = std::move(action)] {
        uint32_t result = action(phone);
        // The action has run by now, so a lost reply still leaves the phone changed.
        if (lose)
            return;
        // The change's own notices were queued by the action: reply after them.
        phone.Post([line, app, requestId, result] {
            Clients& clients = TheClients();
            LineApplication target;
            // The lambda reads the map without locking, so it relies on Enter to hold the gate's
            // lock. Either lineShutdown has erased the application and nobody is found, or the
            // gate is entered and lineShutdown waits for this call.
            bool open = clients.gate.Enter(app, [&] {
                auto it = clients.apps.find(app);
                if (it == clients.apps.end())
                    return false;
                // A copy, because lineShutdown may erase the map's entry while the callback is
                // running.
                target = it->second;
                return true;
            });
            if (!open)
                return;
            // Made only after Enter has succeeded, as it ends what Enter began.
            CallbackGate::Leaving leaving(clients.gate);
            LineMessage reply{line,   kLineReply, target.instance, static_cast<uintptr_t>(requestId),
                              result, 0};
            if (target.callback)
                target.callback(reply);
        });
    });
    // The reply may reach the callback on the phone's thread before the caller has stored this id.
    return requestId;
}

// Copies the bytes because a field in the list need not be aligned for a 32-bit read. There is no
// range check: the caller must know that four bytes are there.
uint32_t ReadU32(std::span<const uint8_t> bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}

// The destination of an unconditional forward list; nullopt when the list cannot be read.
std::optional<std::wstring> ForwardDestination(std::span<const uint8_t> list) {
    // At least 8 + 24 = 32 bytes, which covers every fixed field read below.
    if (list.size() < kLineForwardListHeaderBytes + kLineForwardEntryBytes)
        return std::nullopt;
    const size_t total = ReadU32(list, 0);
    // The stated total may be smaller than the buffer; the bytes after it are then ignored, and
    // the address must lie within the total.
    if (total > list.size() || total < kLineForwardListHeaderBytes + kLineForwardEntryBytes ||
        ReadU32(list, 4) != 1)
        return std::nullopt;
    const size_t entry = kLineForwardListHeaderBytes;
    if (ReadU32(list, entry) != kLineForwardModeUnconditional)
        return std::nullopt;
    const size_t size = ReadU32(list, entry + 16);
    const size_t offset = ReadU32(list, entry + 20);
    // Subtracts instead of adding, so that huge values cannot wrap round. With a total of 60 and
    // an offset of 40, a size of 20 passes and 21 is refused.
    if (offset > total || size > total - offset)
        return std::nullopt;
    std::wstring number;
    // Reads two bytes at a time, low byte first. With offset 32 and size 6, the units at 32, 34
    // and 36 holding '1', '2' and 0 give "12". An odd last byte is ignored.
    for (size_t at = offset; at + 1 < offset + size; at += 2) {
        const wchar_t c = static_cast<wchar_t>(list[at] | (list[at + 1] << 8));
        if (c == 0)
            return number;
        number.push_back(c);
    }
    return std::nullopt; // no terminator inside the field
}

} // namespace

int32_t lineInitializeEx(HLineApp* app, uintptr_t instance, LineCallback callback, uint32_t* deviceCount) {
    if (app == nullptr)
        return Error(kLineErrNoMem);
    *app = 0;
    if (SimulatedPhone::Get().State().failLineInitialize)
        return Error(kLineErrResourceUnavail);
    Clients& clients = TheClients();
    std::lock_guard lock(clients.lock);
    HLineApp handle = clients.nextHandle++;
    clients.apps[handle] = LineApplication{instance, std::move(callback)};
    *app = handle;
    // The one device is number 0, the only id that lineOpen accepts.
    if (deviceCount)
        *deviceCount = 1;
    return 0;
}

int32_t lineShutdown(HLineApp app) {
    Clients& clients = TheClients();
    {
        // The lock is let go before the wait below: a callback still running may call lineClose or
        // another function that needs it.
        std::lock_guard lock(clients.lock);
        if (clients.apps.erase(app) == 0)
            return Error(kLineErrInvalAppHandle);
        std::erase_if(clients.lines, [app](const auto& entry) { return entry.second == app; });
    }
    // The application may be destroyed once this returns: wait for a reply being delivered to it.
    clients.gate.WaitUntilNotCalling(app);
    return 0;
}

int32_t lineOpen(HLineApp app, uint32_t deviceId, HLine* line, uint32_t /*apiVersion*/,
                 uint32_t /*privileges*/) {
    if (line == nullptr)
        return Error(kLineErrNoMem);
    *line = 0;
    // The fault's number is returned as it stands, before the application and device are checked.
    if (int open = SimulatedPhone::Get().State().failLineOpenError)
        return static_cast<int32_t>(open);
    Clients& clients = TheClients();
    std::lock_guard lock(clients.lock);
    if (!clients.apps.contains(app))
        return Error(kLineErrInvalAppHandle);
    if (deviceId != 0)
        return Error(kLineErrBadDeviceId);
    HLine handle = clients.nextHandle++;
    clients.lines[handle] = app;
    *line = handle;
    return 0;
}

// Requests already posted still run and are answered, because the reply looks for the application
// and not for the line.
int32_t lineClose(HLine line) {
    Clients& clients = TheClients();
    std::lock_guard lock(clients.lock);
    return clients.lines.erase(line) ? 0 : Error(kLineErrInvalLineHandle);
}

int32_t lineGetEquipmentState(HLine line, uint32_t* equipmentState, uint32_t* radioSupport) {
    HLineApp app;
    if (!FindLine(line, &app))
        return Error(kLineErrInvalLineHandle);
    // One copy of the state serves both results, so they belong to the same moment. Either pointer
    // may be null.
    PhoneState state = SimulatedPhone::Get().State();
    if (equipmentState)
        *equipmentState = static_cast<uint32_t>(state.equipmentState);
    if (radioSupport)
        *radioSupport = state.RadioOn() ? kRadioSupportOn : kRadioSupportOff;
    return 0;
}

int32_t lineSetEquipmentState(HLine line, uint32_t equipmentState) {
    // A value out of range is refused at once, with the same code that a failed write sends later
    // in the reply.
    if (equipmentState < kEquipStateMinimum || equipmentState > kEquipStateFull)
        return Error(kLineErrOperationFailed);
    return Request(line, [equipmentState](SimulatedPhone& phone) -> uint32_t {
        bool ok =
            phone.Update([&](PhoneState& state) { state.equipmentState = static_cast<int>(equipmentState); });
        return ok ? 0 : kLineErrOperationFailed;
    });
}

int32_t lineRegister(HLine line, uint32_t /*mode*/) {
    return Request(line, [](SimulatedPhone& phone) -> uint32_t {
        if (!phone.Update([](PhoneState& state) { state.registrationWanted = 1; }))
            return kLineErrOperationFailed;
        // Reads the state again after the update. When the phone is still not registered the reply
        // is an error, but the wish to register stays set.
        return phone.State().Registered() ? 0 : kLineErrOperationFailed;
    });
}

int32_t lineUnregister(HLine line) {
    return Request(line, [](SimulatedPhone& phone) -> uint32_t {
        bool ok = phone.Update([](PhoneState& state) { state.registrationWanted = 0; });
        return ok ? 0 : kLineErrOperationFailed;
    });
}

int32_t lineGetRegisterStatus(HLine line, uint32_t* status) {
    HLineApp app;
    if (!FindLine(line, &app))
        return Error(kLineErrInvalLineHandle);
    if (status)
        *status = static_cast<uint32_t>(SimulatedPhone::Get().State().RegistrationStatus());
    return 0;
}

int32_t lineForward(HLine line, bool /*allAddresses*/, uint32_t /*addressId*/,
                    std::span<const uint8_t> forwardList, uint32_t /*ringsNoAnswer*/) {
    std::optional<std::wstring> destination;
    // The list is read now because the span only borrows the caller's bytes, and the action runs
    // later. No destination means cancel, so a list with an empty number is refused and not taken
    // for a cancel.
    if (!forwardList.empty()) {
        destination = ForwardDestination(forwardList);
        if (!destination || destination->empty())
            return Error(kLineErrInvalAddress);
    }
    return Request(line, [destination](SimulatedPhone& phone) -> uint32_t {
        const PhoneState state = phone.State();
        // Checked when the action runs, not when the call is made, and it applies to cancelling
        // too.
        if (!state.RadioOn() || !state.Registered())
            return kLineErrOperationFailed;
        if (state.failForward != 0)
            return static_cast<uint32_t>(state.failForward);
        const bool ok = phone.Update([&](PhoneState& changed) {
            changed.forwardOn = destination ? 1 : 0;
            changed.forwardNumber = destination.value_or(L"");
        });
        return ok ? 0 : kLineErrOperationFailed;
    });
}

// Takes the unsigned code, so a negative result must be cast back first. A code without a case,
// such as 0x80000001, gives "LINEERR 0x80000001".
std::wstring LineErrorName(uint32_t code) {
    switch (code) {
    case kLineErrBadDeviceId:
        return L"LINEERR_BADDEVICEID";
    case kLineErrInvalAddress:
        return L"LINEERR_INVALADDRESS";
    case kLineErrInvalAppHandle:
        return L"LINEERR_INVALAPPHANDLE";
    case kLineErrInvalLineHandle:
        return L"LINEERR_INVALLINEHANDLE";
    case kLineErrNoMem:
        return L"LINEERR_NOMEM";
    case kLineErrResourceUnavail:
        return L"LINEERR_RESOURCEUNAVAIL";
    case kLineErrOperationFailed:
        return L"LINEERR_OPERATIONFAILED";
    case kLineErrOperationUnavail:
        return L"LINEERR_OPERATIONUNAVAIL";
    default:
        return Format(L"LINEERR 0x%08X", code);
    }
}

int OpenLineApplications() {
    Clients& clients = TheClients();
    std::lock_guard lock(clients.lock);
    return static_cast<int>(clients.apps.size());
}

void LoseNextLineReplies(int count) {
    Clients& clients = TheClients();
    std::lock_guard lock(clients.lock);
    // Replaces what is left of an earlier count, so 0 stops the losing.
    clients.repliesToLose = count;
}

int OpenLines() {
    Clients& clients = TheClients();
    std::lock_guard lock(clients.lock);
    return static_cast<int>(clients.lines.size());
}

} // namespace plat
