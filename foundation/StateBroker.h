// CStateBroker: one message queue that the registry writes a message into for every watched state
// change, and a reader thread that hands each message to every listener.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/IBrokerListener.h"
#include "foundation/ListenerList.h"
#include "platform/core/Thread.h"
#include "platform/msgqueue/MsgQueue.h"
#include "platform/registry/Registry.h"

class CStateBroker {
public:
    static constexpr const wchar_t* kQueueName = L"BROKER_QUEUE_NAME";
    static constexpr uint32_t kLargestMessage = 4112;
    static constexpr uint32_t kReadSize = 1000;
    static constexpr uint32_t kStartDelayMs = 2000;
    static constexpr uint32_t kRetryDelayMs = 1000;
    static constexpr uint32_t kPhoneStatusMask = 16;
    // How long the destructor waits for the reader before it abandons it (a listener's call that does not
    // return): the reader then ends on its own, touching only what it shares with the broker.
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
    // What the reader uses: it outlives the broker while an abandoned reader still runs.
    struct Shared {
        std::atomic<bool> run{true};
        CListenerList<IBrokerListener> listeners;
        plat::MsgQueueHandle queue;
    };

    static void ReaderLoop(Shared& shared);
    static void Deliver(Shared& shared, const uint8_t* packet);

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    plat::Thread m_reader;
    plat::RegNotifyHandle m_phoneRegistration = 0;
};
