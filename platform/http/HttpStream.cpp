// HttpStream over libcurl's multi interface: the transfer is driven in short slices by the reading thread,
// so that the cancel token, the time-outs on the platform clock and the size cap are looked at between
// slices; body bytes wait in a bounded buffer (the transfer pauses while it is full).
#include "platform/http/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/core/Clock.h"
#include "platform/core/RuntimeLibrary.h"
#include "platform/core/Text.h"

namespace plat {
namespace {

// How long one slice of the transfer may block: the cancel token is seen at least this often.
constexpr int kSliceMs = 20;
// Body bytes kept for the reader before the transfer pauses.
constexpr size_t kBufferHighBytes = 256 * 1024;
constexpr const char* kAgent = "Tavrenolix";

std::mutex s_filterLock;
HttpHostFilter s_filter; // guarded by s_filterLock

constexpr const char* kCurlLibrary = "libcurl.so.4";

// libcurl is loaded with the first request, not with the program: linked in, it and the TLS, name and
// login libraries it brings cost every start ~3 ms of loading and set-up, and most starts ask nothing.
struct CurlCalls {
    decltype(&curl_global_init) GlobalInit = nullptr;
    decltype(&curl_url) Url = nullptr;
    decltype(&curl_url_set) UrlSet = nullptr;
    decltype(&curl_url_get) UrlGet = nullptr;
    decltype(&curl_url_cleanup) UrlCleanup = nullptr;
    decltype(&curl_free) Free = nullptr;
    decltype(&curl_easy_init) EasyInit = nullptr;
    decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&curl_easy_setopt) EasySetopt = nullptr;
    decltype(&curl_easy_getinfo) EasyGetinfo = nullptr;
    decltype(&curl_easy_pause) EasyPause = nullptr;
    decltype(&curl_multi_init) MultiInit = nullptr;
    decltype(&curl_multi_cleanup) MultiCleanup = nullptr;
    decltype(&curl_multi_add_handle) MultiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) MultiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) MultiPerform = nullptr;
    decltype(&curl_multi_info_read) MultiInfoRead = nullptr;
    decltype(&curl_multi_poll) MultiPoll = nullptr;
};

// The calls, loaded and set up once for the life of the process; null when libcurl is missing.
const CurlCalls* Curl() {
    static const CurlCalls* const calls = []() -> const CurlCalls* {
        static RuntimeLibrary library;
        if (!library.Open(kCurlLibrary))
            return nullptr;
        static CurlCalls loaded;
        const bool complete =
            library.Resolve("curl_global_init", loaded.GlobalInit) &&
            library.Resolve("curl_url", loaded.Url) && library.Resolve("curl_url_set", loaded.UrlSet) &&
            library.Resolve("curl_url_get", loaded.UrlGet) &&
            library.Resolve("curl_url_cleanup", loaded.UrlCleanup) &&
            library.Resolve("curl_free", loaded.Free) && library.Resolve("curl_easy_init", loaded.EasyInit) &&
            library.Resolve("curl_easy_cleanup", loaded.EasyCleanup) &&
            library.Resolve("curl_easy_setopt", loaded.EasySetopt) &&
            library.Resolve("curl_easy_getinfo", loaded.EasyGetinfo) &&
            library.Resolve("curl_easy_pause", loaded.EasyPause) &&
            library.Resolve("curl_multi_init", loaded.MultiInit) &&
            library.Resolve("curl_multi_cleanup", loaded.MultiCleanup) &&
            library.Resolve("curl_multi_add_handle", loaded.MultiAddHandle) &&
            library.Resolve("curl_multi_remove_handle", loaded.MultiRemoveHandle) &&
            library.Resolve("curl_multi_perform", loaded.MultiPerform) &&
            library.Resolve("curl_multi_info_read", loaded.MultiInfoRead) &&
            library.Resolve("curl_multi_poll", loaded.MultiPoll);
        // The library stays loaded: what it set up for TLS is not safe to unload.
        if (!complete || loaded.GlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &loaded;
    }();
    return calls;
}

bool LoopbackOnly() {
    const char* value = std::getenv(kHttpLoopbackOnlyVariable);
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

bool HostAllowed(std::string_view host) {
    if (LoopbackOnly() && host != "127.0.0.1" && host != "::1")
        return false;
    std::lock_guard lock(s_filterLock);
    return !s_filter || s_filter(host);
}

// The address's scheme and host, checked; BadAddress or Refused when it may not be asked.
HttpError CheckAddress(const CurlCalls& curl, const std::string& url) {
    CURLU* parsed = curl.Url();
    if (parsed == nullptr)
        return HttpError::Transfer;
    HttpError error = HttpError::BadAddress;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl.UrlSet(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl.UrlGet(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl.UrlGet(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0)) {
        std::string_view name = host;
        if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
            name = name.substr(1, name.size() - 2);
        error = HostAllowed(name) ? HttpError::None : HttpError::Refused;
    }
    curl.Free(scheme);
    curl.Free(host);
    curl.UrlCleanup(parsed);
    return error;
}

HttpError FromCurl(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return HttpError::None;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpError::BadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return HttpError::Connect;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::TimedOut;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpError::TooLarge;
    default:
        return HttpError::Transfer;
    }
}

} // namespace

const char* HttpErrorName(HttpError error) {
    switch (error) {
    case HttpError::None:
        return "no error";
    case HttpError::BadAddress:
        return "not an http or https address";
    case HttpError::Refused:
        return "host refused";
    case HttpError::Connect:
        return "no connection";
    case HttpError::TimedOut:
        return "timed out";
    case HttpError::Cancelled:
        return "cancelled";
    case HttpError::TooLarge:
        return "too large";
    case HttpError::Transfer:
        return "transfer failed";
    }
    return "unknown";
}

void SetHttpHostFilter(HttpHostFilter filter) {
    std::lock_guard lock(s_filterLock);
    s_filter = std::move(filter);
}

struct HttpStream::Transfer {
    const CurlCalls& curl;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    HttpOptions options;
    std::shared_ptr<CancelToken> cancel;
    uint64_t totalDeadline = kNoDeadline;
    uint64_t lastProgressMs = 0;

    bool headDone = false;
    bool finished = false;
    bool paused = false;
    bool tooLarge = false;
    HttpError error = HttpError::None;
    int status = 0;
    std::optional<uint64_t> contentLength;
    uint64_t received = 0;
    std::string pending; // body bytes not yet read
    size_t pendingStart = 0;

    explicit Transfer(const CurlCalls& calls) : curl(calls) {}
    ~Transfer() {
        if (multi != nullptr && easy != nullptr)
            curl.MultiRemoveHandle(multi, easy);
        if (easy != nullptr)
            curl.EasyCleanup(easy);
        if (multi != nullptr)
            curl.MultiCleanup(multi);
    }

    size_t Buffered() const { return pending.size() - pendingStart; }
    void Touch() { lastProgressMs = Clock::Get().MonotonicMs(); }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        transfer.Touch();
        // The blank line ends a head; an interim 1xx head is followed by the real one.
        const bool blank =
            (bytes == 2 && data[0] == '\r' && data[1] == '\n') || (bytes == 1 && data[0] == '\n');
        if (!blank)
            return bytes;
        long code = 0;
        transfer.curl.EasyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
        if (code / 100 == 1)
            return bytes;
        transfer.status = static_cast<int>(code);
        curl_off_t length = -1;
        if (transfer.curl.EasyGetinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
                CURLE_OK &&
            length >= 0)
            transfer.contentLength = static_cast<uint64_t>(length);
        transfer.headDone = true;
        if (transfer.contentLength && *transfer.contentLength > transfer.options.maxBytes) {
            transfer.tooLarge = true;
            return 0;
        }
        return bytes;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        if (transfer.Buffered() >= kBufferHighBytes) {
            transfer.paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        transfer.Touch();
        if (transfer.received + bytes > transfer.options.maxBytes) {
            transfer.tooLarge = true;
            return 0;
        }
        // The bytes already read go before the buffer grows.
        if (transfer.pendingStart > 0 &&
            (transfer.pendingStart == transfer.pending.size() || transfer.pendingStart >= kBufferHighBytes)) {
            transfer.pending.erase(0, transfer.pendingStart);
            transfer.pendingStart = 0;
        }
        transfer.pending.append(data, bytes);
        transfer.received += bytes;
        return bytes;
    }

    bool Cancelled() const { return cancel && cancel->IsCancelled(); }

    // Drives the transfer until done() holds, it ends, or a bound is passed.
    template <class Done> HttpError Pump(Done done) {
        while (true) {
            if (Cancelled())
                return Fail(HttpError::Cancelled);
            int running = 0;
            if (curl.MultiPerform(multi, &running) != CURLM_OK)
                return Fail(HttpError::Transfer);
            int queued = 0;
            while (CURLMsg* message = curl.MultiInfoRead(multi, &queued))
                if (message->msg == CURLMSG_DONE) {
                    finished = true;
                    const CURLcode result = message->data.result;
                    if (tooLarge)
                        return Fail(HttpError::TooLarge);
                    if (result != CURLE_OK)
                        return Fail(FromCurl(result));
                }
            if (done() || finished)
                return HttpError::None;
            const uint64_t now = Clock::Get().MonotonicMs();
            if (now >= totalDeadline)
                return Fail(HttpError::TimedOut);
            // A full buffer is the reader's doing, not the server's.
            if (!paused && options.stallTimeoutMs != 0 && now >= lastProgressMs + options.stallTimeoutMs)
                return Fail(HttpError::TimedOut);
            if (curl.MultiPoll(multi, nullptr, 0, kSliceMs, nullptr) != CURLM_OK)
                return Fail(HttpError::Transfer);
        }
    }

    HttpError Fail(HttpError failure) {
        error = failure;
        finished = true;
        return failure;
    }
};

HttpStream::HttpStream() = default;
HttpStream::~HttpStream() = default;

HttpError HttpStream::Open(std::wstring_view url, const HttpOptions& options) {
    Close();
    const CurlCalls* curl = Curl();
    if (curl == nullptr)
        return HttpError::Transfer;
    const std::string address = WideToUtf8(url);
    if (const HttpError error = CheckAddress(*curl, address); error != HttpError::None)
        return error;
    auto transfer = std::make_unique<Transfer>(*curl);
    transfer->options = options;
    transfer->cancel = options.cancel ? options.cancel : CancelToken::Current();
    transfer->easy = curl->EasyInit();
    transfer->multi = curl->MultiInit();
    if (transfer->easy == nullptr || transfer->multi == nullptr)
        return HttpError::Transfer;
    CURL* easy = transfer->easy;
    curl->EasySetopt(easy, CURLOPT_URL, address.c_str());
    curl->EasySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->EasySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty proxy turns off every proxy, those of the environment too.
    curl->EasySetopt(easy, CURLOPT_PROXY, "");
    curl->EasySetopt(easy, CURLOPT_NOPROXY, "*");
    curl->EasySetopt(easy, CURLOPT_USERAGENT, kAgent);
    curl->EasySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
    curl->EasySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->EasySetopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl->EasySetopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl->EasySetopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl->EasySetopt(easy, CURLOPT_WRITEDATA, transfer.get());
    if (curl->MultiAddHandle(transfer->multi, easy) != CURLM_OK)
        return HttpError::Transfer;
    if (options.totalTimeoutMs != 0)
        transfer->totalDeadline = Clock::Get().DeadlineAfter(options.totalTimeoutMs);
    transfer->Touch();
    Transfer& running = *transfer;
    m_transfer = std::move(transfer);
    const HttpError error = running.Pump([&] { return running.headDone; });
    if (running.tooLarge)
        return HttpError::TooLarge;
    // Once the head is in, a failure later in the body is for Read to report, after the bytes that came.
    if (running.headDone)
        return HttpError::None;
    // Ended before a head came: the server closed the connection without a reply.
    return error != HttpError::None ? error : running.Fail(HttpError::Transfer);
}

int HttpStream::Status() const {
    return m_transfer ? m_transfer->status : 0;
}

std::optional<uint64_t> HttpStream::ContentLength() const {
    return m_transfer ? m_transfer->contentLength : std::nullopt;
}

HttpError HttpStream::Read(char* buffer, size_t size, size_t& got) {
    got = 0;
    if (!m_transfer)
        return HttpError::Transfer;
    Transfer& transfer = *m_transfer;
    if (size == 0)
        return transfer.error;
    if (transfer.Buffered() == 0 && !transfer.finished) {
        if (transfer.paused) {
            transfer.paused = false;
            transfer.Touch();
            transfer.curl.EasyPause(transfer.easy, CURLPAUSE_CONT);
        }
        transfer.Pump([&] { return transfer.Buffered() > 0; });
    }
    // The bytes that came first, then the error (None at the end of the body).
    if (transfer.Buffered() == 0)
        return transfer.error;
    got = std::min(size, transfer.Buffered());
    std::memcpy(buffer, transfer.pending.data() + transfer.pendingStart, got);
    transfer.pendingStart += got;
    return HttpError::None;
}

void HttpStream::Close() {
    m_transfer.reset();
}

HttpResponse HttpGet(std::wstring_view url, const HttpOptions& options) {
    HttpOptions streamOptions = options;
    // The body is cut at maxBytes, never refused for its size.
    streamOptions.maxBytes = UINT64_MAX;
    HttpStream stream;
    HttpResponse response;
    response.error = stream.Open(url, streamOptions);
    response.status = stream.Status();
    if (response.error != HttpError::None)
        return response;
    char buffer[16 * 1024];
    while (response.body.size() < options.maxBytes) {
        size_t got = 0;
        const size_t want =
            static_cast<size_t>(std::min<uint64_t>(sizeof buffer, options.maxBytes - response.body.size()));
        if (const HttpError error = stream.Read(buffer, want, got); error != HttpError::None) {
            response.error = error;
            return response;
        }
        if (got == 0)
            break;
        response.body.append(buffer, got);
    }
    return response;
}

} // namespace plat
