// LoopbackHttpServer over cpp-httplib: bound to 127.0.0.1 only, its listening loop on a thread it owns.
#include "platform/http/loopback/LoopbackHttpServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/core/Text.h"

namespace plat {
namespace {

// Answers GET requests on a loopback port through the caller's handler and records them for other
// threads to inspect or wait for. Start binds on the calling thread, then hands the accept loop to
// the listener thread, and httplib runs Serve on its workers. The request list and the stop flag
// are therefore shared under one mutex, with one condition variable announcing changes to either.
// Stop raises the flag before stopping the library, so that stalled or pausing replies wake and
// the join can finish.
constexpr const char* kLoopbackHost = "127.0.0.1";

} // namespace

struct LoopbackHttpServer::State {
    httplib::Server server;
    std::thread listener;
    // Set before the listener thread exists and only read afterwards, so it needs no lock; workers
    // may call it concurrently.
    Handler handler;
    int port = 0;

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::vector<Request> requests; // guarded by lock
    bool stopping = false;         // guarded by lock
    // Lets the wait in Start end even if the listening loop returns at once.
    std::atomic<bool> listenerEnded{false};

    // Waits until the server stops; false when it did meanwhile (also for a pause cut short).
    bool PauseUnlessStopping(std::optional<std::chrono::milliseconds> pause) {
        std::unique_lock guard(lock);
        // wait_for returns the predicate's value, so the negation gives true only when the whole
        // pause passed. A new request also notifies, but the predicate sends the waiter back to
        // sleep.
        if (pause)
            return !changed.wait_for(guard, *pause, [&] { return stopping; });
        changed.wait(guard, [&] { return stopping; });
        return false;
    }

    void Serve(const httplib::Request& in, httplib::Response& out) {
        Request request;
        request.path = in.path;
        const size_t question = in.target.find('?');
        if (question != std::string::npos)
            request.query = in.target.substr(question + 1);
        request.userAgent = in.get_header_value("User-Agent");
        {
            // Recorded before the handler runs, so a stalled request is already visible to
            // WaitForRequests; the lock is released first so a slow handler holds up nobody else.
            std::lock_guard guard(lock);
            requests.push_back(request);
        }
        changed.notify_all();
        const Reply reply = handler ? handler(request) : Reply{404, "", {}, std::nullopt, 0, 0, false};
        if (reply.stall) {
            PauseUnlessStopping(std::nullopt);
            out.status = 503;
            return;
        }
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            out.set_header(name, value);
        if (!reply.announcedLength && reply.pieceBytes == 0) {
            out.set_content(reply.body, "text/plain");
            return;
        }
        // With a 10-byte body, an announced length of 100 and pieces of 4, the provider sends 4, 4
        // and 2 bytes at offsets 0, 4 and 8, then gives up at offset 10.
        const uint64_t length = reply.announcedLength.value_or(reply.body.size());
        // The provider runs after Serve has returned and reply is gone, so the lambda needs its
        // own copy.
        const std::string body = reply.body;
        const size_t piece = reply.pieceBytes == 0 ? body.size() : reply.pieceBytes;
        const auto delay = std::chrono::milliseconds(reply.pieceDelayMs);
        out.set_content_provider(static_cast<size_t>(length), "application/octet-stream",
                                 [this, body, piece, delay](size_t offset, size_t, httplib::DataSink& sink) {
                                     // Past the body: the announced length was a lie, and the
                                     // connection ends short.
                                     if (offset >= body.size())
                                         return false;
                                     if (offset > 0 && delay.count() > 0 && !PauseUnlessStopping(delay))
                                         return false;
                                     const size_t count = std::min(piece, body.size() - offset);
                                     return sink.write(body.data() + offset, count);
                                 });
    }
};

LoopbackHttpServer::LoopbackHttpServer() : m_state(std::make_unique<State>()) {}

LoopbackHttpServer::~LoopbackHttpServer() {
    Stop();
}

bool LoopbackHttpServer::Start(Handler handler, uint16_t port, std::string* error) {
    State& state = *m_state;
    if (state.listener.joinable()) {
        if (error)
            *error = "already started";
        return false;
    }
    state.handler = std::move(handler);
    state.server.set_keep_alive_max_count(1);
    // The library's default also shares the port (SO_REUSEPORT): a port in use must be refused instead.
    state.server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    state.server.Get(".*",
                     [&state](const httplib::Request& in, httplib::Response& out) { state.Serve(in, out); });
    // Cleared so that an older failure is not reported as the reason for this one.
    errno = 0;
    if (port == 0) {
        state.port = state.server.bind_to_any_port(kLoopbackHost);
    } else if (state.server.bind_to_port(kLoopbackHost, port)) {
        state.port = port;
    } else {
        state.port = -1;
    }
    if (state.port <= 0) {
        if (error)
            *error = std::string("cannot listen on 127.0.0.1:") + std::to_string(port) + ": " +
                     (errno != 0 ? std::strerror(errno) : "refused");
        return false;
    }
    state.listener = std::thread([&state] {
        // Binding was done beforehand, so Start can report the port or the failure itself.
        state.server.listen_after_bind();
        state.listenerEnded = true;
    });
    // A stop before the loop runs would be missed by the server: Start returns once it listens.
    while (!state.server.is_running() && !state.listenerEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void LoopbackHttpServer::Stop() {
    State& state = *m_state;
    {
        std::lock_guard guard(state.lock);
        // Changed under the lock, or a waiter that has just tested the flag could miss the
        // notification and sleep on.
        state.stopping = true;
    }
    state.changed.notify_all();
    // False if never started or already joined, so the destructor may follow an explicit Stop.
    if (state.listener.joinable()) {
        state.server.stop();
        state.listener.join();
    }
}

uint16_t LoopbackHttpServer::Port() const {
    // Both 0 (not started) and -1 (failed bind) come out as 0.
    return static_cast<uint16_t>(m_state->port > 0 ? m_state->port : 0);
}

std::wstring LoopbackHttpServer::Url(std::wstring_view path) const {
    std::wstring url = L"http://127.0.0.1:";
    url += std::to_wstring(Port());
    url += path;
    return url;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const {
    std::lock_guard guard(m_state->lock);
    return m_state->requests;
}

bool LoopbackHttpServer::WaitForRequests(size_t count, uint32_t timeoutMs) const {
    std::unique_lock guard(m_state->lock);
    // A count already reached returns at once; a stop does not cut the wait short.
    return m_state->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                     [&] { return m_state->requests.size() >= count; });
}

} // namespace plat
