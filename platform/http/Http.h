// HTTP GET for the program: one call for a short reply (HttpGet) and a streamed request for a large body
// (HttpStream). Only http and https; no proxy (none from the environment either), no redirect followed,
// every attempt bounded by time-outs and a size cap, and a cancel token that ends a transfer at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/CancelToken.h"

namespace plat {

// Why a request gave no (complete) response. A response with any status, 3xx and 4xx included, is None.
enum class HttpError {
    None,
    BadAddress, // not an http or https address
    Refused,    // the host is refused here (loopback switch, host filter): nothing was sent
    Connect,    // no connection: refused, unreachable, or the connect time-out passed
    TimedOut,   // the whole-request or the stall time-out passed
    Cancelled,  // the cancel token was set
    TooLarge,   // the announced or the received body is larger than the cap
    Transfer,   // the transfer failed otherwise (a body cut short, a broken reply)
};

// A short English name of the error, for traces and the device tool.
const char* HttpErrorName(HttpError error);

struct HttpOptions {
    static constexpr uint64_t kDefaultMaxBytes = 1 << 20;

    // Until the connection is made (real time).
    uint32_t connectTimeoutMs = 5000;
    // The whole request, from the start to the last byte; 0: no bound. On the platform clock.
    uint32_t totalTimeoutMs = 15000;
    // The longest wait for the next byte of the reply; 0: no bound. On the platform clock.
    uint32_t stallTimeoutMs = 15000;
    // HttpGet: the body is cut here (not an error). HttpStream: a body announced or received larger than
    // this ends the request with TooLarge.
    uint64_t maxBytes = kDefaultMaxBytes;
    // Checked while connecting and reading; null: the calling thread's own token (plat::Thread), if any.
    std::shared_ptr<CancelToken> cancel;
};

struct HttpResponse {
    HttpError error = HttpError::None;
    int status = 0;   // 0 when no response came
    std::string body; // the bytes as they came, at most maxBytes
};

// Sends a GET for url and reads the reply's body up to options.maxBytes.
HttpResponse HttpGet(std::wstring_view url, const HttpOptions& options = {});

// A GET whose body is read piece by piece:
//     HttpStream stream;
//     if (stream.Open(url, options) == HttpError::None && stream.Status() == 200)
//         while (stream.Read(buffer, sizeof buffer, got) == HttpError::None && got > 0) ...
// Open returns once the reply's head is in. Read waits for at least one byte, the end of the body (got 0)
// or an error. Not for use by two threads at once; Close (or the destructor) may come at any point.
class HttpStream {
public:
    HttpStream();
    ~HttpStream();
    HttpStream(const HttpStream&) = delete;
    HttpStream& operator=(const HttpStream&) = delete;

    HttpError Open(std::wstring_view url, const HttpOptions& options = {});
    // The reply's status code (0 before a reply) and its announced Content-Length, if it gave one.
    int Status() const;
    std::optional<uint64_t> ContentLength() const;
    // Up to size bytes of the body into buffer; got is 0 at the end of the body. After an error the
    // stream gives nothing more.
    HttpError Read(char* buffer, size_t size, size_t& got);
    // Ends the transfer (a body not read is dropped); Open may be called again.
    void Close();

private:
    struct Transfer;
    std::unique_ptr<Transfer> m_transfer;
};

// The loopback switch: while this environment variable is set (and not "0"), every host but 127.0.0.1
// and ::1 is refused. The test runner sets it for every test binary.
constexpr const char* kHttpLoopbackOnlyVariable = "TAVRENOLIX_HTTP_LOOPBACK_ONLY";

// A process-wide filter on the host of every request (the literal host of the address, IPv6 without its
// brackets); a host for which it returns false is refused before anything is sent. null removes it.
using HttpHostFilter = std::function<bool(std::string_view host)>;
void SetHttpHostFilter(HttpHostFilter filter);

} // namespace plat
