// Shared pieces of the window layer's tests: a window class that records every message it gets and
// lets a test answer chosen messages, and a fixture that leaves the layer clean after each test.
#pragma once

#include "platform/core/Thread.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace plat::ui::test {

struct Seen {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    ThreadId thread = 0;
};

// Windows of the class "Recorder" log what they receive here; handlers answer chosen messages, the
// rest goes to DefWindowProc. Thread-safe: windows may live on several threads.
class Recorder {
public:
    using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
    static constexpr const wchar_t* kClass = L"Recorder";

    Recorder() {
        WNDCLASS cls;
        cls.lpszClassName = kClass;
        cls.hbrBackground = HBRUSH{GetStockObject(WHITE_BRUSH).value};
        cls.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            Recorder* self = s_current;
            return self ? self->proc(hwnd, message, wParam, lParam)
                        : DefWindowProc(hwnd, message, wParam, lParam);
        };
        RegisterClass(cls);
        s_current = this;
    }
    ~Recorder() { s_current = nullptr; }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void on(UINT message, Handler handler) {
        std::lock_guard lock(m_mutex);
        m_handlers[message] = std::move(handler);
    }

    HWND topLevel(std::uint32_t style = WS_VISIBLE, RECT rect = {0, 26, 240, 294}) {
        return CreateWindowEx(0, kClass, L"top", style, rect.left, rect.top, rect.width(), rect.height(), {},
                              0, nullptr);
    }
    HWND child(HWND parent, RECT rect, int id = 0, std::uint32_t style = WS_CHILD | WS_VISIBLE) {
        return CreateWindowEx(0, kClass, L"child", style, rect.left, rect.top, rect.width(), rect.height(),
                              parent, id, nullptr);
    }

    std::vector<Seen> seen() const {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    // The messages of one window (or all), optionally only those in the given list, in arrival order.
    std::vector<UINT> messages(HWND hwnd = {}, std::vector<UINT> only = {}) const {
        std::vector<UINT> out;
        for (const auto& s : seen()) {
            const bool wanted = only.empty() || std::find(only.begin(), only.end(), s.message) != only.end();
            if ((!hwnd || s.hwnd == hwnd) && wanted) {
                out.push_back(s.message);
            }
        }
        return out;
    }
    int count(UINT message, HWND hwnd = {}) const {
        int n = 0;
        for (const auto& s : seen()) {
            n += s.message == message && (!hwnd || s.hwnd == hwnd) ? 1 : 0;
        }
        return n;
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_seen.clear();
    }

private:
    LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            m_seen.push_back(Seen{hwnd, message, wParam, lParam, CurrentThreadId()});
            auto it = m_handlers.find(message);
            if (it != m_handlers.end()) {
                handler = it->second;
            }
        }
        return handler ? handler(hwnd, message, wParam, lParam)
                       : DefWindowProc(hwnd, message, wParam, lParam);
    }

    static inline Recorder* s_current = nullptr;
    mutable std::mutex m_mutex;
    std::vector<Seen> m_seen;           // guarded by m_mutex
    std::map<UINT, Handler> m_handlers; // guarded by m_mutex
};

class UiTest : public ::testing::Test {
protected:
    void TearDown() override { TestDriver::Reset(); }

    Recorder recorder;
};

} // namespace plat::ui::test
