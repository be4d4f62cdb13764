// HttpHostGuard: while it lives, the HTTP layer refuses every host outside 127.0.0.0/8 (and ::1) and
// records it, so that a test can assert that it asked nothing else.
#pragma once

#include <arpa/inet.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/Http.h"

namespace tvx_test {

class HttpHostGuard {
public:
    HttpHostGuard() {
        plat::SetHttpHostFilter([this](std::string_view host) {
            if (IsLoopback(host))
                return true;
            std::lock_guard lock(m_lock);
            m_refused.emplace_back(host);
            return false;
        });
    }
    ~HttpHostGuard() { plat::SetHttpHostFilter(nullptr); }
    HttpHostGuard(const HttpHostGuard&) = delete;
    HttpHostGuard& operator=(const HttpHostGuard&) = delete;

    std::vector<std::string> Refused() const {
        std::lock_guard lock(m_lock);
        return m_refused;
    }

    static bool IsLoopback(std::string_view host) {
        if (host == "::1")
            return true;
        in_addr address{};
        return inet_pton(AF_INET, std::string(host).c_str(), &address) == 1 &&
               (ntohl(address.s_addr) >> 24) == 127;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_refused; // guarded by m_lock
};

} // namespace tvx_test
