// An owned file descriptor of the single-instance module: closed when it goes out of scope.
// Kept here so the socket code never leaks a descriptor on an early return.
#pragma once

#include <utility>

namespace plat {

class InstanceFd {
public:
    InstanceFd() = default;
    explicit InstanceFd(int fd) : m_fd(fd) {}
    ~InstanceFd() { reset(); }
    InstanceFd(InstanceFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    InstanceFd& operator=(InstanceFd&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    InstanceFd(const InstanceFd&) = delete;
    InstanceFd& operator=(const InstanceFd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

} // namespace plat
