// CStateBroker: one message queue that the registry writes a message into for every watched state
// change, and a reader thread that hands each message to every listener.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/IBrokerListener.h"
#include "platform/core/Thread.h"
#include "platform/msgqueue/MsgQueue.h"
#include "platform/registry/Registry.h"

class CStateBroker {
public:
    static constexpr const wchar_t* kQueueName = L"BROKER_QUEUE_NAME";
    static constexpr uint32_t kLargestMessage = 4112;
    static constexpr uint32_t kReadSize = 1000;
    static constexpr uint32_t kStartDelayMs = 2000;
    static constexpr uint32_t kReadTimeoutMs = 5000;
    static constexpr uint32_t kRetryDelayMs = 1000;
    static constexpr uint32_t kPhoneStatusMask = 16;
    // How long the destructor waits for the reader before it abandons it.
    static constexpr uint32_t kStopWaitMs = 10'000;

    // Creates the queue, watches the phone's "Status" value and starts the reader; throws
    // CBaseException when any of it fails.
    CStateBroker();
    virtual ~CStateBroker();
    CStateBroker(const CStateBroker&) = delete;
    CStateBroker& operator=(const CStateBroker&) = delete;

    static CStateBroker* GetInstance();

    // Watches a registry value: a change in any bit of mask writes a message into the queue.
    // Returns the platform's result (0 = success); a failure is also reported to the user.
    uint32_t Register(plat::RegKey root, const std::wstring& subKey, const std::wstring& valueName,
                      uint32_t mask, plat::RegNotifyHandle& handle);
    void AddListener(IBrokerListener* listener);
    // Once it returns, the listener is not being called and will not be: it may be destroyed.
    void RemoveListener(IBrokerListener* listener);

    plat::RegNotifyHandle GetPhoneRegistration() const { return m_phoneRegistration; }

private:
    void ReaderLoop();
    void Deliver(const uint8_t* packet);

    std::atomic<bool> m_run{true};
    std::mutex m_listenersLock;
    std::vector<IBrokerListener*> m_listeners; // guarded by m_listenersLock
    // Held while listeners are called, so that a removal waits for a delivery in progress.
    std::recursive_mutex m_deliveryLock;
    plat::Thread m_reader;
    plat::MsgQueueHandle m_queue;
    plat::RegNotifyHandle m_phoneRegistration = 0;
};
