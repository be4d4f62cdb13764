// LoopbackHttpServer: a small HTTP server on 127.0.0.1 for the tests and the device tool, never linked into
// the program. Each request is answered by a handler on the server's own threads; every request is kept,
// so a test can see what was asked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

class LoopbackHttpServer {
public:
    struct Request {
        std::string path;  // as sent, still percent-encoded
        std::string query; // the text after "?", as sent; empty without one
        std::string userAgent;
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers; // "Location" for a redirect, ...
        // The Content-Length to announce when it differs from the body's (a body cut short); the
        // connection is closed after the body.
        std::optional<uint64_t> announcedLength;
        // Sent in pieces of this many bytes with a pause between them (0: at once).
        size_t pieceBytes = 0;
        uint32_t pieceDelayMs = 0;
        // Accepts the request and never answers, until the server stops.
        bool stall = false;
    };

    using Handler = std::function<Reply(const Request&)>;

    LoopbackHttpServer();
    // Stops the server: stalled requests are let go first.
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port) and serves on threads of its own. False, with the
    // reason in error, when the port cannot be had.
    bool Start(Handler handler, uint16_t port = 0, std::string* error = nullptr);
    void Stop();

    uint16_t Port() const;
    // "http://127.0.0.1:<port>" followed by path.
    std::wstring Url(std::wstring_view path = L"") const;
    // Every request so far (stalled ones included), in the order they came.
    std::vector<Request> Requests() const;
    // Blocks (real time, bounded) until at least count requests came; false on time-out.
    bool WaitForRequests(size_t count, uint32_t timeoutMs = 5000) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace plat
