// Answers boxes from the queue of expected ones, on whichever thread shows them.
#include "platform/ui/BoxQueue.h"

#include "platform/core/Text.h"

namespace plat::ui {

BoxQueue::BoxQueue() : m_shared(std::make_shared<Shared>()) {
    // The responder holds its own reference to the shared state instead of the queue's this
    // pointer, so a box being answered on another thread still has valid state after the queue is
    // destroyed.
    std::shared_ptr<Shared> shared = m_shared;
    m_previous = SetMessageBoxResponder([shared](const MessageBoxInfo& box) { return answer(*shared, box); });
}

BoxQueue::~BoxQueue() {
    // Queues that overlap must be destroyed in reverse order of creation, since each puts back the
    // responder it found.
    SetMessageBoxResponder(std::move(m_previous));
}

void BoxQueue::ExpectBox(std::wstring text, int answer) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->expected.push_back(Expected{std::move(text), answer});
}

void BoxQueue::SetFailureHandler(FailureHandler handler) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->onFailure = std::move(handler);
}

std::vector<std::wstring> BoxQueue::Pending() const {
    std::lock_guard lock(m_shared->mutex);
    std::vector<std::wstring> pending;
    for (const Expected& e : m_shared->expected) {
        pending.push_back(e.text);
    }
    return pending;
}

std::vector<std::string> BoxQueue::Failures() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->failures;
}

int BoxQueue::answer(Shared& shared, const MessageBoxInfo& box) {
    FailureHandler onFailure;
    std::string failure;
    int answer = 0;
    {
        std::lock_guard lock(shared.mutex);
        // Only the front entry is compared, by exact text. With A and B expected, showing B first
        // records a failure and removes nothing, so A still matches next.
        if (!shared.expected.empty() && shared.expected.front().text == box.text) {
            answer = shared.expected.front().answer;
            shared.expected.pop_front();
            return answer;
        }
        failure = "unexpected box \"" + WideToUtf8(box.text) + "\"";
        if (!shared.expected.empty()) {
            failure += " while waiting for \"" + WideToUtf8(shared.expected.front().text) + "\"";
        }
        shared.failures.push_back(failure);
        // Copied under the lock, so the handler can call ExpectBox or Failures without deadlocking
        // on this non-recursive mutex.
        onFailure = shared.onFailure;
    }
    // Called outside the lock: the handler is the test's.
    if (onFailure) {
        onFailure(failure);
    }
    return (box.type & kBoxButtonsMask) == MB_YESNO ? IDNO : IDOK;
}

} // namespace plat::ui
