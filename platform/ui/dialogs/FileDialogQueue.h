// The file dialogs a test expects, in order, each keyed by its title and given the answer (a phone
// path, or a cancel). Any other dialog is a failure and is cancelled, so a test never hangs on one.
#pragma once

#include "platform/ui/dialogs/FileDialog.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat::ui {

class FileDialogQueue {
public:
    using FailureHandler = std::function<void(const std::string& message)>;

    FileDialogQueue();  // answers every file dialog from now on
    ~FileDialogQueue(); // puts the previous responder back
    FileDialogQueue(const FileDialogQueue&) = delete;
    FileDialogQueue& operator=(const FileDialogQueue&) = delete;

    void ExpectOpen(std::wstring title, std::wstring path);
    void ExpectSave(std::wstring title, std::wstring path);
    void ExpectCancel(std::wstring title);
    void SetFailureHandler(FailureHandler handler);
    // The expected dialogs that have not come (yet), and every dialog that came.
    std::vector<std::wstring> Pending() const;
    std::vector<FileDialogRequest> Seen() const;
    std::vector<std::string> Failures() const;

private:
    struct Expected {
        std::wstring title;
        bool save = false;
        FileDialogAnswer answer;
    };
    struct Shared {
        mutable std::mutex mutex;
        std::deque<Expected> expected;       // guarded by mutex
        std::vector<FileDialogRequest> seen; // guarded by mutex
        std::vector<std::string> failures;   // guarded by mutex
        FailureHandler onFailure;            // guarded by mutex
    };
    static FileDialogAnswer answer(Shared& shared, const FileDialogRequest& request);
    void expect(Expected expected);

    std::shared_ptr<Shared> m_shared;
    FileDialogResponder m_previous;
};

} // namespace plat::ui
