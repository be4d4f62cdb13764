// CBTMgr: the Bluetooth manager: reads and sets the radio mode (off, connectable, discoverable) and
// follows changes made elsewhere through the stack's events, which its reader hands to the main window
// so that the refresh runs on the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/Mgr.h"
#include "platform/core/Thread.h"
#include "platform/device/Bluetooth.h"
#include "platform/msgqueue/MsgQueue.h"

class CBTMgr : public CMgr {
public:
    static constexpr int kStatusOff = 0;
    static constexpr int kStatusConnectable = 1;
    static constexpr int kStatusDiscoverable = 2;

    // Posted to the main window for each stack event and for each retry of a failed read.
    static constexpr unsigned kMsgBluetoothEvent = 32769;
    // The worker command that waits and then asks the main window for a refresh again.
    static constexpr int kCommandRetry = 1;
    // A failing read is retried this many times in a row, this far apart.
    static constexpr int kMaxRetries = 14;
    static constexpr int kRetryDelayMs = 1000;

    // The event queue: messages of at most this size; the reader takes them into a larger buffer.
    static constexpr uint32_t kEventMessageBytes = 100;
    static constexpr size_t kReadBufferBytes = 1000;
    // The reader lets start-up settle before its first read.
    static constexpr uint32_t kReaderStartMs = 1000;
    // Bound of the reader's end at destruction (it wakes at once when its queue closes).
    static constexpr uint32_t kReaderJoinMs = 5000;

    CBTMgr();
    // Ends the worker, the stack events and the reader before the members they use go.
    ~CBTMgr() override;

    static CBTMgr* GetInstance();

    // Opens the event queue, asks the stack for its events, starts the reader, refreshes with force.
    void Initialize() override;
    int GetId() const override { return kIdBluetooth; }
    void RefreshStatusChild() override;
    void ForceStatusChild(int newStatus, int timeLimitMin) override;
    void SwitchOn() override;
    void ProcessTimerNotification(int value) override;
    void HandleCommand(int command, int value) override;
    std::wstring GetName() override;
    std::wstring GetStatusName(int status) override;

    // The main window got message 32769: one more event seen, and the mode read again.
    void OnBluetoothEvent();

    // The reader: after its start pause, one post to the main window per message read; the first failed
    // read (the queue closed, or no stack writing into it) ends it.
    static void NotificationThread(plat::MsgQueueHandle queue);

private:
    // Set by Initialize before the reader starts; read by the destructor.
    plat::MsgQueueHandle m_queue;
    std::atomic<plat::BtNotifyHandle> m_notification{0};
    std::atomic<int> m_readFailures{0};
    plat::Thread m_reader;
};
