// Radio interface clients over the simulated phone. One observer of the phone turns its changes into
// notices for every client that asked for their class.
#include "platform/device/Ril.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/device/CallbackGate.h"
#include "platform/device/SimulatedPhone.h"

namespace plat {

namespace {

// Clients sit in one process-wide table, keyed by handle, and their callbacks run through a gate
// that lets deinitialising wait for a call in progress. A request checks the handle, takes a
// command id and posts a job to the phone; the job builds the answer and passes it to the client's
// onResult. Changes arrive through an observer that compares the states before and after and
// broadcasts notices to the clients whose classes match. RIL_Initialize must come first, since it
// both creates the handle and attaches the observer.
struct RilClient {
    RilResultCallback onResult;
    RilNotifyCallback onNotify;
    uint32_t classes = 0;
    uintptr_t param = 0;
};

struct RilClients {
    CallbackGate gate;
    // Borrowed from the gate, so the table and the gate share one mutex. The gate must stay
    // declared above it, because members are initialised in declaration order.
    std::mutex& lock = gate.Lock();
    std::map<HRil, RilClient> clients; // guarded by lock
    HRil nextHandle = 1;               // guarded by lock
    int32_t nextCommand = 1;           // guarded by lock
    uint64_t observed = 0;             // guarded by lock: serial of the phone our observer is on
    int observerId = 0;                // guarded by lock
};

RilClients& TheClients() {
    // Never destroyed: the phone's delivery thread may still call in while the process ends.
    static RilClients* const clients = new RilClients;
    return *clients;
}

bool FindClient(HRil ril, RilClient* client) {
    RilClients& all = TheClients();
    std::lock_guard lock(all.lock);
    auto it = all.clients.find(ril);
    if (it == all.clients.end())
        return false;
    *client = it->second;
    return true;
}

// Calls a client's callback unless it was deinitialised; deinitialising waits for such a call.
template <class Call> void CallClient(HRil ril, Call call) {
    RilClients& all = TheClients();
    RilClient client;
    // The lambda reads the guarded map without locking, so it relies on Enter holding the gate's
    // lock while it runs. The client is copied out, so the callback does not depend on the map
    // entry staying in place.
    bool open = all.gate.Enter(ril, [&] {
        auto it = all.clients.find(ril);
        if (it == all.clients.end())
            return false;
        client = it->second;
        return true;
    });
    if (!open)
        return;
    // Lives until the callback returns or throws, which ends the call that Enter began. It must
    // not be created when Enter returned false.
    CallbackGate::Leaving leaving(all.gate);
    call(client);
}

void Broadcast(uint32_t code, const void* data, uint32_t size) {
    // Only handles are collected under the lock, and the callbacks run after it is released.
    // CallClient looks each handle up again, so a client deinitialised by an earlier callback in
    // this round is skipped.
    std::vector<HRil> targets;
    {
        RilClients& all = TheClients();
        std::lock_guard lock(all.lock);
        // The class of a notice is in bits 16 to 23 of its code: 0x40005 masked with 0xFF0000
        // gives 0x40000, the network class, and 0x400005 gives 0x400000, the radio state class.
        for (const auto& [handle, client] : all.clients)
            if ((client.classes & code & 0xFF0000) != 0)
                targets.push_back(handle);
    }
    for (HRil ril : targets)
        CallClient(ril, [&](const RilClient& client) {
            if (client.onNotify)
                client.onNotify(code, data, size, client.param);
        });
}

void OnPhoneChanged(const PhoneState& before, const PhoneState& after) {
    if (after.RegistrationStatus() != before.RegistrationStatus()) {
        uint32_t status = static_cast<uint32_t>(after.RegistrationStatus());
        Broadcast(kRilNotifyRegistrationStatus, &status, sizeof(status));
    }
    bool moved = after.cellId != before.cellId || after.lac != before.lac;
    if (after.Registered() && (moved || !before.Registered())) {
        RilLocationUpdate update;
        update.locationAreaCode = static_cast<uint32_t>(after.lac);
        update.cellId = static_cast<uint32_t>(after.cellId);
        Broadcast(kRilNotifyLocationUpdate, &update, sizeof(update));
    }
    bool signalChanged = after.signalStrength != before.signalStrength ||
                         after.signalMin != before.signalMin || after.signalMax != before.signalMax ||
                         after.coverage != before.coverage;
    if (after.RadioOn() && (signalChanged || !before.RadioOn())) {
        RilSignalQuality quality = SignalQualityOf(after);
        Broadcast(kRilNotifySignalQuality, &quality, sizeof(quality));
    }
}

// Keeps one observer on the current process-wide phone (tests replace the phone).
void ObservePhone(SimulatedPhone& phone) {
    RilClients& all = TheClients();
    std::lock_guard lock(all.lock);
    // One observer serves all clients. Without this test each RIL_Initialize would add another,
    // and clients would get every notice several times. A replaced phone is recognised by its
    // different serial.
    if (all.observed == phone.Serial())
        return;
    all.observed = phone.Serial();
    all.observerId = phone.AddObserver(OnPhoneChanged);
}

// Copies the record's raw memory, so it suits only plain structs with a fixed layout and no
// pointers or strings.
template <class Record> std::vector<uint8_t> Bytes(const Record& record) {
    const auto* begin = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(begin, begin + sizeof(Record));
}

int32_t Request(HRil ril,
                std::function<std::pair<uint32_t, std::vector<uint8_t>>(const PhoneState&)> answer) {
    RilClient client;
    if (!FindClient(ril, &client))
        return kRilErrInvalidHandle;
    int32_t command;
    {
        RilClients& all = TheClients();
        std::lock_guard lock(all.lock);
        command = all.nextCommand++;
        if (all.nextCommand <= 0)
            all.nextCommand = 1;
    }
    SimulatedPhone& phone = SimulatedPhone::Get();
    phone.Post([&phone, ril, command, answer = std::move(answer)] {
        // Named members, not structured bindings: clang before 16 cannot capture those in a lambda.
        const std::pair<uint32_t, std::vector<uint8_t>> result = answer(phone.State());
        const uint32_t code = result.first;
        const std::vector<uint8_t>& data = result.second;
        CallClient(ril, [&](const RilClient& target) {
            if (target.onResult)
                target.onResult(code, command, data.empty() ? nullptr : data.data(),
                                static_cast<uint32_t>(data.size()), target.param);
        });
    });
    return command;
}

} // namespace

RilSignalQuality SignalQualityOf(const PhoneState& state) {
    RilSignalQuality quality;
    quality.params = kRilSignalHasStrength | kRilSignalHasRange;
    // Without a network there is nothing to receive: the weakest signal, whatever the field holds.
    quality.signalStrength = state.coverage != 0 ? state.signalStrength : state.signalMin;
    quality.minSignalStrength = state.signalMin;
    quality.maxSignalStrength = state.signalMax;
    return quality;
}

int32_t RIL_Initialize(uint32_t /*port*/, RilResultCallback onResult, RilNotifyCallback onNotify,
                       uint32_t notificationClasses, uintptr_t param, HRil* ril) {
    if (ril == nullptr)
        return kRilErrInvalidHandle;
    // Must finish before the lock below is taken: ObservePhone locks the same mutex, which is not
    // recursive.
    ObservePhone(SimulatedPhone::Get());
    RilClients& all = TheClients();
    std::lock_guard lock(all.lock);
    *ril = all.nextHandle++;
    all.clients[*ril] = RilClient{std::move(onResult), std::move(onNotify), notificationClasses, param};
    return 0;
}

int32_t RIL_Deinitialize(HRil ril) {
    RilClients& all = TheClients();
    {
        // Erasing comes first so that no new callback can start for this handle. The block then
        // releases the lock before the wait.
        std::lock_guard lock(all.lock);
        if (all.clients.erase(ril) == 0)
            return kRilErrInvalidHandle;
    }
    // The client may be destroyed once this returns: wait for a callback being made to it.
    all.gate.WaitUntilNotCalling(ril);
    return 0;
}

int32_t RIL_GetCellTowerInfo(HRil ril) {
    return Request(ril, [](const PhoneState& state) -> std::pair<uint32_t, std::vector<uint8_t>> {
        if (!state.RadioOn())
            return {kRilResultError, {}};
        // Tested after the radio, because a phone with its radio off is also unregistered and
        // would otherwise report no coverage. A locked SIM ends up here too.
        if (!state.Registered())
            return {kRilResultNoCoverage, {}};
        RilCellTowerInfo info;
        info.params = 0x3F;
        info.mobileCountryCode = static_cast<uint32_t>(state.mcc);
        info.mobileNetworkCode = static_cast<uint32_t>(state.mnc);
        info.locationAreaCode = static_cast<uint32_t>(state.lac);
        info.cellId = static_cast<uint32_t>(state.cellId);
        return {kRilResultOk, Bytes(info)};
    });
}

int32_t RIL_GetSignalQuality(HRil ril) {
    return Request(ril, [](const PhoneState& state) -> std::pair<uint32_t, std::vector<uint8_t>> {
        // Only the radio matters here: an unregistered phone still reports its signal.
        if (!state.RadioOn())
            return {kRilResultError, {}};
        return {kRilResultOk, Bytes(SignalQualityOf(state))};
    });
}

} // namespace plat
