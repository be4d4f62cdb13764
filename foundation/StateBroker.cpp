// The state broker's queue, registrations and reader thread.
#include "foundation/StateBroker.h"

#include <algorithm>

#include "foundation/BaseException.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/core/Clock.h"

namespace {

// Carries registry change notices from one message queue to the listeners. The constructor opens
// the queue, ties the phone status value to it and starts the reader last; Register ties further
// values to the same queue. The reader takes one message at a time and calls the listeners in the
// order they were added, so a slow one holds up those after it. Where both locks are needed, the
// delivery lock is taken before the listeners lock.
CStateBroker* s_instance = nullptr;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

} // namespace

CStateBroker::CStateBroker() {
    s_instance = this;

    plat::MsgQueueOptions options;
    options.flags = plat::kMsgQueueNoPrecommit | plat::kMsgQueueAllowBroken;
    options.maxMessages = 0;
    options.maxMessageSize = kLargestMessage;
    options.readAccess = true;
    if (plat::CreateMsgQueue(kQueueName, options, m_queue) != 0)
        throw CBaseException(T(L"ERROR CREATING MESSAGING QUEUE"));

    // A constructor that throws never gets its destructor run, so from here on each failure must
    // undo by hand what the earlier steps opened.
    if (plat::RegistryNotifyMsgQueue(plat::RegRoot::HKLM, L"System\\State\\Phone", L"Status", kQueueName, 0,
                                     kPhoneStatusMask, m_phoneRegistration) != 0) {
        plat::CloseMsgQueue(m_queue);
        throw CBaseException(T(L"ERROR REGISTERING EVENT"));
    }

    if (!m_reader.Start([this] { ReaderLoop(); })) {
        plat::RegistryCloseNotification(m_phoneRegistration);
        plat::CloseMsgQueue(m_queue);
        throw CBaseException(T(L"ERROR REGISTERING EVENT"));
    }
}

CStateBroker::~CStateBroker() {
    plat::RegistryCloseNotification(m_phoneRegistration);
    // Cleared before the queue closes, so that the reader, once woken, finds it false and leaves
    // without delivering.
    m_run = false;
    // Closing the queue wakes a reader blocked in its read; stopping cancels its pauses.
    plat::CloseMsgQueue(m_queue);
    m_reader.RequestStop();
    if (!m_reader.Join(kStopWaitMs))
        m_reader.Abandon();
    // A broker built later has already replaced the pointer and must stay reachable.
    if (s_instance == this)
        s_instance = nullptr;
}

CStateBroker* CStateBroker::GetInstance() {
    return s_instance;
}

uint32_t CStateBroker::Register(plat::RegKey root, const std::wstring& subKey, const std::wstring& valueName,
                                uint32_t mask, plat::RegNotifyHandle& handle) {
    uint32_t result = plat::RegistryNotifyMsgQueue(root, subKey, valueName, kQueueName, 0, mask, handle);
    if (result != 0)
        VornUtils::ProcesarError(L"%s", T(L"ERROR REGISTERING EVENT"));
    return result;
}

void CStateBroker::AddListener(IBrokerListener* listener) {
    std::lock_guard lock(m_listenersLock);
    // Duplicates are kept: a listener added twice is called twice per message, and one removal
    // drops both entries.
    m_listeners.push_back(listener);
}

void CStateBroker::RemoveListener(IBrokerListener* listener) {
    std::lock_guard delivery(m_deliveryLock);
    std::lock_guard lock(m_listenersLock);
    std::erase(m_listeners, listener);
}

void CStateBroker::ReaderLoop() {
    // Managers built after the broker register and listen first; their messages wait in the queue.
    plat::Sleep(kStartDelayMs);
    std::vector<uint8_t> buffer(kLargestMessage);
    while (m_run) {
        uint32_t bytesRead = 0;
        uint32_t result =
            plat::ReadMsgQueue(m_queue, std::span(buffer.data(), kReadSize), bytesRead, kReadTimeoutMs);
        if (!m_run)
            break;
        // Listeners are given no length, only this guarantee that at least four bytes were
        // received.
        if (result == 0 && bytesRead >= sizeof(uint32_t)) {
            Deliver(buffer.data());
            continue;
        }
        if (result == plat::kErrorInvalidHandle || result == plat::kErrorOperationAborted)
            break; // the queue was closed or the thread told to stop
        plat::Sleep(kRetryDelayMs);
    }
}

void CStateBroker::Deliver(const uint8_t* packet) {
    std::lock_guard delivery(m_deliveryLock);
    std::vector<IBrokerListener*> listeners;
    {
        std::lock_guard lock(m_listenersLock);
        // The copy lets a listener call AddListener from its callback without a deadlock; one
        // added that way gets its first message in the next delivery.
        listeners = m_listeners;
    }
    for (IBrokerListener* listener : listeners) {
        try {
            listener->OnBrokerEvent(packet);
        } catch (const CBaseException& e) {
            // A listener's fault must not end the reader: every other watch would die with it.
            VornUtils::ProcesarExcepcion(e.GetMessage());
        } catch (const std::exception& e) {
            VornUtils::ProcesarExcepcion(e);
        }
    }
}
