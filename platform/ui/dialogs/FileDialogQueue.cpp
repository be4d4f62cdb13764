// Answers file dialogs from the queue of expected ones, on whichever thread shows them.
#include "platform/ui/dialogs/FileDialogQueue.h"

#include "platform/core/Text.h"

namespace plat::ui {

// Installs a responder that answers each dialog from the front of a queue filled by the Expect
// methods. A dialog that fits the front entry takes its answer and removes it; any other is
// recorded as a failure, reported to the handler and cancelled. Tests and dialog threads meet in
// one Shared block, guarded by its mutex. The responder holds that block by shared_ptr and not the
// queue itself, so a dialog still being answered while the queue is destroyed has valid state.
FileDialogQueue::FileDialogQueue() : m_shared(std::make_shared<Shared>()) {
    std::shared_ptr<Shared> shared = m_shared;
    m_previous = SetFileDialogResponder(
        [shared](const FileDialogRequest& request) { return answer(*shared, request); });
}

// Nested queues must be destroyed in the reverse order of their creation; otherwise the responder
// put back here would displace one still in use.
FileDialogQueue::~FileDialogQueue() {
    SetFileDialogResponder(std::move(m_previous));
}

void FileDialogQueue::expect(Expected expected) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->expected.push_back(std::move(expected));
}

void FileDialogQueue::ExpectOpen(std::wstring title, std::wstring path) {
    expect(Expected{std::move(title), false, FileDialogAnswer{false, std::move(path)}});
}

void FileDialogQueue::ExpectSave(std::wstring title, std::wstring path) {
    expect(Expected{std::move(title), true, FileDialogAnswer{false, std::move(path)}});
}

void FileDialogQueue::ExpectCancel(std::wstring title) {
    std::lock_guard lock(m_shared->mutex);
    // The save flag has no effect here: answer() skips that check for a cancel, so the entry fits
    // an open and a save dialog alike. A default FileDialogAnswer is a cancel.
    Expected cancel{std::move(title), false, FileDialogAnswer{}};
    m_shared->expected.push_back(std::move(cancel));
}

void FileDialogQueue::SetFailureHandler(FailureHandler handler) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->onFailure = std::move(handler);
}

std::vector<std::wstring> FileDialogQueue::Pending() const {
    std::lock_guard lock(m_shared->mutex);
    std::vector<std::wstring> pending;
    for (const Expected& e : m_shared->expected) {
        pending.push_back(e.title);
    }
    return pending;
}

// Returns a copy, which the caller can read while further dialogs are being recorded.
std::vector<FileDialogRequest> FileDialogQueue::Seen() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->seen;
}

std::vector<std::string> FileDialogQueue::Failures() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->failures;
}

// Compares with the front entry alone, so order matters. With A and B expected, a dialog B that
// comes first is a failure and is cancelled, and both entries keep waiting.
FileDialogAnswer FileDialogQueue::answer(Shared& shared, const FileDialogRequest& request) {
    FailureHandler onFailure;
    std::string failure;
    {
        std::lock_guard lock(shared.mutex);
        shared.seen.push_back(request);
        if (!shared.expected.empty() && shared.expected.front().title == request.title &&
            (shared.expected.front().answer.cancel || shared.expected.front().save == request.save)) {
            // Copied before pop_front destroys the entry.
            const FileDialogAnswer given = shared.expected.front().answer;
            shared.expected.pop_front();
            return given;
        }
        failure = std::string("unexpected ") + (request.save ? "save" : "open") + " dialog \"" +
                  WideToUtf8(request.title) + "\"";
        if (!shared.expected.empty()) {
            failure += " while waiting for \"" + WideToUtf8(shared.expected.front().title) + "\"";
        }
        shared.failures.push_back(failure);
        // Taken under the lock, so SetFailureHandler on another thread can't change it during the
        // call. The handler can then call Pending or Failures without waiting on a mutex its own
        // thread holds.
        onFailure = shared.onFailure;
    }
    // Called outside the lock: the handler is the test's.
    if (onFailure) {
        onFailure(failure);
    }
    return FileDialogAnswer{};
}

} // namespace plat::ui
