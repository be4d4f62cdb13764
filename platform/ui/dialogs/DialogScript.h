// Drives dialogs, boxes and sheets from a test: a list of steps, each waiting for its window (a dialog
// by template id, a box or sheet by title) to be the active one when the innermost modal loop goes
// idle, then run with that window. A step whose window never comes, or a window still open after the
// last step, is a failure: it is reported and cancelled, so a test never hangs.
#pragma once

#include "platform/ui/ModalLoop.h"
#include "platform/ui/WindowTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace plat::ui {

class DialogScript {
public:
    using Step = std::function<void(HWND window)>;
    using FailureHandler = std::function<void(const std::string& message)>;

    // Idle turns a step waits for its window before it fails.
    static constexpr int kPatienceTurns = 20;

    DialogScript();
    ~DialogScript(); // takes the hook away again
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    DialogScript& On(int templateId, Step step);
    DialogScript& On(std::wstring title, Step step);
    // A step for whatever is up (a pop-up menu, which never becomes the active window).
    DialogScript& OnAny(Step step);
    // Failures go here as they happen (a test turns them into its own failures), and are kept.
    void SetFailureHandler(FailureHandler handler);

    bool Finished() const;
    const std::vector<std::string>& Failures() const;

    // What the failure messages show: one line per control of a window.
    static std::string Describe(HWND window);

private:
    struct Entry {
        std::variant<std::monostate, int, std::wstring> key;
        Step step;
    };
    struct Run;

    void onIdle(int depth);
    void fail(HWND window, const std::string& reason);
    static bool matches(const Entry& entry, HWND window);
    static std::string keyText(const Entry& entry);
    static void cancel(HWND window);

    std::shared_ptr<Run> m_run;
    ModalLoop::IdleHook m_previous;
};

} // namespace plat::ui
