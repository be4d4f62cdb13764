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

constexpr std::wstring_view kUnknownListenerFault = L"CStateBroker: a listener threw an unknown exception";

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
    if (plat::CreateMsgQueue(kQueueName, options, m_shared->queue) != 0)
        throw CBaseException(T(L"ERROR CREATING MESSAGING QUEUE"));

    if (plat::RegistryNotifyMsgQueue(plat::RegRoot::HKLM, L"System\\State\\Phone", L"Status", kQueueName, 0,
                                     kPhoneStatusMask, m_phoneRegistration) != 0) {
        plat::CloseMsgQueue(m_shared->queue);
        throw CBaseException(T(L"ERROR REGISTERING EVENT"));
    }

    if (!m_reader.Start([shared = m_shared] { ReaderLoop(*shared); })) {
        plat::RegistryCloseNotification(m_phoneRegistration);
        plat::CloseMsgQueue(m_shared->queue);
        throw CBaseException(T(L"ERROR REGISTERING EVENT"));
    }
}

CStateBroker::~CStateBroker() {
    plat::RegistryCloseNotification(m_phoneRegistration);
    m_shared->run = false;
    // Closing the queue wakes a reader blocked in its read; stopping cancels its pauses.
    plat::CloseMsgQueue(m_shared->queue);
    m_reader.RequestStop();
    if (!m_reader.Join(kStopWaitMs))
        m_reader.Abandon();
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
    m_shared->listeners.Add(listener);
}

void CStateBroker::RemoveListener(IBrokerListener* listener) {
    // Every registration of the listener goes.
    do
        m_shared->listeners.Remove(listener);
    while (m_shared->listeners.Contains(listener));
}

void CStateBroker::ReaderLoop(Shared& shared) {
    // Managers built after the broker register and listen first; their messages wait in the queue.
    plat::Sleep(kStartDelayMs);
    std::vector<uint8_t> buffer(kLargestMessage);
    while (shared.run) {
        uint32_t bytesRead = 0;
        // No time-out: the destructor's close wakes the read, and a reader that woke every few seconds to
        // find nothing would keep an idle phone from sleeping.
        uint32_t result =
            plat::ReadMsgQueue(shared.queue, std::span(buffer.data(), kReadSize), bytesRead, plat::kInfinite);
        if (!shared.run)
            break;
        if (result == 0 && bytesRead >= sizeof(uint32_t)) {
            Deliver(shared, buffer.data());
            continue;
        }
        if (result == plat::kErrorInvalidHandle || result == plat::kErrorOperationAborted)
            break; // the queue was closed or the thread told to stop
        plat::Sleep(kRetryDelayMs);
    }
}

void CStateBroker::Deliver(Shared& shared, const uint8_t* packet) {
    shared.listeners.ForEach([packet](IBrokerListener* listener) {
        // A listener's fault, whatever it throws, must not end the reader: every other watch would die
        // with it.
        try {
            listener->OnBrokerEvent(packet);
        } catch (const CBaseException& e) {
            VornUtils::ProcesarExcepcion(e.GetMessage());
        } catch (const std::exception& e) {
            VornUtils::ProcesarExcepcion(e);
        } catch (...) {
            VornUtils::ProcesarExcepcion(kUnknownListenerFault);
        }
    });
}
