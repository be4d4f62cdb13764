// The simulated phone's Bluetooth: the radio mode read and set, and the stack's event notifications,
// which write one event into every registered message queue for each change of the mode, whoever made
// it (the program, or the device tool through device.db).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/msgqueue/MsgQueue.h"

namespace plat {

// The radio modes, as the phone numbers them.
constexpr int kBthModeOff = 0;
constexpr int kBthModeConnectable = 1;
constexpr int kBthModeDiscoverable = 2;

// The error of a mode read or write the radio could not answer.
constexpr uint32_t kBthErrorNotReady = 21;

// 0 on success; fault.bt_read makes the next reads fail (each failure uses one).
uint32_t BthGetMode(int& mode);
// 0 on success; a mode other than the three: kErrorInvalidParameter.
uint32_t BthSetMode(int mode);

// The notification class of the stack's events.
constexpr uint32_t kBtNotifyStackEvents = 8;
// The one event this phone's stack sends: the radio mode changed.
constexpr uint32_t kBtEventModeChange = 0x0800;

// What each event in a queue holds.
struct BtEvent {
    uint32_t eventId = kBtEventModeChange;
    uint32_t dataBytes = sizeof(int32_t);
    int32_t mode = 0;
};

using BtNotifyHandle = uint32_t;

// Writes the events of the given classes into queue (a reading handle of the caller's): the stack opens
// a writing handle of its own on it. 0 when refused (fault.bt_notify, an unknown class, a bad queue).
BtNotifyHandle RequestBluetoothNotifications(uint32_t classes, MsgQueueHandle queue);
// Stops the events and closes the stack's handle on the queue; false for an unknown handle.
bool StopBluetoothNotifications(BtNotifyHandle handle);

// Tests: the requests not stopped yet.
size_t BluetoothNotificationCount();

} // namespace plat
