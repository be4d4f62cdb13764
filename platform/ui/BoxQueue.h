// The message boxes a test expects, in order, each with the answer to give. Any other box is a failure
// and is dismissed (OK, or No), so a test never hangs on one.
#pragma once

#include "platform/ui/MessageBox.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat::ui {

class BoxQueue {
public:
    using FailureHandler = std::function<void(const std::string& message)>;

    BoxQueue();  // answers every box from now on
    ~BoxQueue(); // puts the previous responder back
    BoxQueue(const BoxQueue&) = delete;
    BoxQueue& operator=(const BoxQueue&) = delete;

    void ExpectBox(std::wstring text, int answer);
    void SetFailureHandler(FailureHandler handler);
    // The expected boxes that have not come (yet).
    std::vector<std::wstring> Pending() const;
    std::vector<std::string> Failures() const;

private:
    struct Expected {
        std::wstring text;
        int answer = IDOK;
    };
    struct Shared {
        mutable std::mutex mutex;
        std::deque<Expected> expected;     // guarded by mutex
        std::vector<std::string> failures; // guarded by mutex
        FailureHandler onFailure;          // guarded by mutex
    };
    static int answer(Shared& shared, const MessageBoxInfo& box);

    std::shared_ptr<Shared> m_shared;
    MessageBoxResponder m_previous;
};

} // namespace plat::ui
