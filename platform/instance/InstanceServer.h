// The receiving end of the single-instance socket, owned by the running copy: reads the records that
// other copies send and hands each to a callback on its own reader thread.
#pragma once

#include "platform/instance/InstanceAddress.h"
#include "platform/instance/InstanceFd.h"
#include "platform/instance/InstanceRecord.h"

#include <functional>
#include <mutex>
#include <sys/types.h>
#include <thread>

namespace plat {

class InstanceServer {
public:
    // Called on the reader thread; it must not block (the window layer only posts).
    using Handler = std::function<void(const InstanceRecord&)>;

    InstanceServer(InstanceAddress address, InstanceFd listening, dev_t device, ino_t inode);
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Starts delivering. Until then other copies can already connect and send: the kernel keeps their
    // records, so a copy started while this one is still starting is not lost.
    bool start(Handler handler);
    // Stops the reader thread and waits for it; the socket stays bound until destruction.
    void stop();
    const std::filesystem::path& socketFile() const { return m_address.socketFile(); }

private:
    void run();
    void removeSocketFile();

    InstanceAddress m_address;
    InstanceFd m_listening;
    dev_t m_device;
    ino_t m_inode;
    InstanceFd m_wakeRead;
    InstanceFd m_wakeWrite;
    Handler m_handler; // written before the thread starts, read only by it
    std::mutex m_lifecycleLock;
    std::thread m_thread; // guarded by m_lifecycleLock
};

} // namespace plat
