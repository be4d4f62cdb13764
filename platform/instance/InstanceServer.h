// The receiving end of the single-instance socket, owned by the running copy: reads the records that
// other programs send and hands each, with the way back to its sender, to a callback on its reader thread.
#pragma once

#include "platform/instance/InstanceAddress.h"
#include "platform/instance/InstanceFd.h"
#include "platform/instance/InstanceRecord.h"
#include "platform/instance/InstanceReplyChannel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace plat {

class InstanceServer {
public:
    // Called on the reader thread; it must not block (the window layer only posts).
    using Handler = std::function<void(const InstanceRecord&)>;
    // The same, with the channel that replies over the record's own connection (one per connection:
    // every record of a connection comes with the same channel). A kept channel keeps its connection
    // from being dropped to make room.
    using ReplyHandler =
        std::function<void(const InstanceRecord&, const std::shared_ptr<InstanceReplyChannel>&)>;

    // Connections kept open at once. Beyond it the oldest one whose channel nobody keeps is dropped;
    // when every channel is kept, the new connection is refused.
    static constexpr std::size_t kMaxConnections = 16;

    InstanceServer(InstanceAddress address, InstanceFd listening, dev_t device, ino_t inode);
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Starts delivering. Until then other copies can already connect and send: the kernel keeps their
    // records, so a copy started while this one is still starting is not lost.
    bool start(Handler handler);
    bool startWithReplies(ReplyHandler handler);
    // Stops the reader thread and waits for it, closing every connection (their channels report it);
    // the socket stays bound until destruction.
    void stop();
    // True from a successful start until stop.
    bool isRunning() const;
    const std::filesystem::path& socketFile() const { return m_address.socketFile(); }

private:
    struct Connection;

    void run();
    bool startThread(ReplyHandler handler);
    bool readRecords(Connection& connection, std::uint64_t& activity) const;
    static bool makeRoom(std::vector<Connection>& connections);
    void removeSocketFile();

    InstanceAddress m_address;
    InstanceFd m_listening;
    dev_t m_device;
    ino_t m_inode;
    InstanceFd m_wakeRead;
    InstanceFd m_wakeWrite;
    ReplyHandler m_handler; // written before the thread starts, read only by it
    mutable std::mutex m_lifecycleLock;
    std::thread m_thread; // guarded by m_lifecycleLock
};

} // namespace plat
