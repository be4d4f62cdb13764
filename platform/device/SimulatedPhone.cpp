// The simulated phone's state holder and its delivery thread.
#include "platform/device/SimulatedPhone.h"

#include <atomic>
#include <chrono>

#include "platform/device/RadioBand.h"

namespace plat {

namespace {

// Keeps one process-wide phone, holds its state in step with the storage and reports changes on
// the phone's own thread. A change enters through Update, or through Reload when the storage
// signals an outside write; both swap the state under m_stateLock and hand before and after copies
// to Notify. Notify queues a job through Post, and DeliveryLoop runs the jobs one by one in queue
// order. The phone's own locks are free while a job runs, so an observer may read or change the
// phone.
std::mutex s_instanceLock;
std::unique_ptr<SimulatedPhone> s_instance; // guarded by s_instanceLock
// Phones of earlier device folders stay alive: callers may still hold a reference to them.
std::vector<std::unique_ptr<SimulatedPhone>> s_retired; // guarded by s_instanceLock
// Counts from 1 because RilClients::observed starts at 0: a first phone with serial 0 would pass
// for one already observed.
std::atomic<uint64_t> s_nextSerial{1};

} // namespace

SimulatedPhone::SimulatedPhone(std::unique_ptr<PhoneStorage> storage)
    : m_serial(s_nextSerial++), m_storage(std::move(storage)) {
    if (std::optional<PhoneState> stored = m_storage->Load())
        m_state = *stored;
    else
        m_storage->Save(m_state);
    m_storage->SetExternalChangeHandler([this] { Reload(); });
    // Started last, once the state is loaded. A Reload that comes earlier only queues its notice,
    // which the loop then finds waiting.
    m_thread = std::thread([this] { DeliveryLoop(); });
}

SimulatedPhone::~SimulatedPhone() {
    m_storage->SetExternalChangeHandler(nullptr);
    {
        std::lock_guard lock(m_queueLock);
        m_stopping = true;
    }
    m_queueChanged.notify_all();
    // The loop empties the queue before it ends, so this waits for jobs still queued. A job must
    // not destroy its own phone, as the thread would then join itself.
    m_thread.join();
}

SimulatedPhone& SimulatedPhone::Get() {
    std::lock_guard lock(s_instanceLock);
    if (s_instance && !s_instance->m_storage->IsCurrent())
        s_retired.push_back(std::move(s_instance));
    if (!s_instance)
        s_instance = std::make_unique<SimulatedPhone>(MakeDevicePhoneStorage());
    return *s_instance;
}

void SimulatedPhone::Install(std::unique_ptr<SimulatedPhone> phone) {
    // Declared outside the locked block so that the old phone is destroyed after the unlock: its
    // destructor waits for queued jobs, and one that calls Get() would otherwise block forever.
    std::unique_ptr<SimulatedPhone> previous;
    {
        std::lock_guard lock(s_instanceLock);
        previous = std::move(s_instance);
        s_instance = std::move(phone);
    }
    // The old phone stops its thread here, outside the instance lock.
}

PhoneState SimulatedPhone::State() const {
    std::lock_guard lock(m_stateLock);
    return m_state;
}

bool SimulatedPhone::Update(const std::function<void(PhoneState&)>& change) {
    PhoneState before, after;
    bool saved;
    {
        std::lock_guard lock(m_stateLock);
        before = m_state;
        after = m_state;
        // Runs under m_stateLock, which is not recursive: change must work on its argument and not
        // call State() or Update().
        change(after);
        if (RadioCameOn(before, after))
            TakeBand(after, m_storage->BandMode());
        if (after == before)
            return true;
        // Memory follows the storage: when saving fails, m_state keeps its old value and no
        // observer is told.
        saved = m_storage->Save(after);
        if (saved)
            m_state = after;
    }
    if (saved)
        Notify(before, after);
    return saved;
}

void SimulatedPhone::Reload() {
    PhoneState before, after;
    {
        std::lock_guard lock(m_stateLock);
        std::optional<PhoneState> stored = m_storage->Load();
        // An unreadable store keeps the current state, and a signal for content already held here
        // produces no notice.
        if (!stored || *stored == m_state)
            return;
        before = m_state;
        m_state = after = *stored;
    }
    Notify(before, after);
}

int SimulatedPhone::AddObserver(Observer observer) {
    std::lock_guard lock(m_observersLock);
    int id = m_nextObserverId++;
    m_observers.emplace_back(id, std::move(observer));
    return id;
}

void SimulatedPhone::RemoveObserver(int id) {
    std::lock_guard lock(m_observersLock);
    std::erase_if(m_observers, [id](const auto& entry) { return entry.first == id; });
}

void SimulatedPhone::SetPinWindowHook(std::function<void()> hook) {
    std::lock_guard lock(m_observersLock);
    m_pinWindowHook = std::move(hook);
}

void SimulatedPhone::Notify(const PhoneState& before, const PhoneState& after) {
    Post([this, before, after] {
        // Copied so that callbacks run without m_observersLock and may add or remove observers.
        // One removed after the copy still gets this call.
        std::vector<Observer> observers;
        std::function<void()> pinWindow;
        {
            std::lock_guard lock(m_observersLock);
            for (const auto& entry : m_observers)
                observers.push_back(entry.second);
            pinWindow = m_pinWindowHook;
        }
        bool radioCameOn = after.RadioOn() && !before.RadioOn();
        if (radioCameOn && after.simPresent && after.simLock == static_cast<int>(SimLock::Pin) && pinWindow)
            pinWindow();
        for (const Observer& observer : observers)
            observer(before, after);
    });
}

void SimulatedPhone::Post(std::function<void()> work) {
    {
        std::lock_guard lock(m_queueLock);
        m_queue.push_back(std::move(work));
    }
    m_queueChanged.notify_all();
}

bool SimulatedPhone::WaitIdle(uint32_t timeoutMs) {
    std::unique_lock lock(m_queueLock);
    return m_queueChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [this] { return m_queue.empty() && !m_running; });
}

void SimulatedPhone::DeliveryLoop() {
    std::unique_lock lock(m_queueLock);
    for (;;) {
        m_queueChanged.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, and everything queued has run
        std::function<void()> work = std::move(m_queue.front());
        m_queue.pop_front();
        // Set before unlocking; otherwise WaitIdle could see an empty queue and report idle while
        // the last job still runs.
        m_running = true;
        lock.unlock();
        work();
        lock.lock();
        m_running = false;
        m_queueChanged.notify_all();
    }
}

} // namespace plat
