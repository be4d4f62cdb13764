// The dialog script: matching the active window, patience in idle turns, cancelling what is left.
#include "platform/ui/dialogs/DialogScript.h"

#include "platform/core/Text.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ControlDescription.h"
#include "platform/ui/dialogs/Dialog.h"

#include <atomic>
#include <filesystem>

namespace plat::ui {

namespace {

// Appended, not prepended: a one-character literal before a temporary trips GCC 12's false -Wrestrict in
// Release builds.
std::string Quoted(const std::string& text) {
    std::string out(1, '"');
    out += text;
    out += '"';
    return out;
}

} // namespace

struct DialogScript::Run {
    std::vector<Entry> steps;
    std::size_t next = 0;
    int waited = 0;
    FailureHandler onFailure;
    std::vector<std::string> failures;
};

DialogScript::DialogScript() : m_run(std::make_shared<Run>()) {
    // The hook holds the run, not the script: a hook called after the script is gone finds nothing.
    std::weak_ptr<Run> run = m_run;
    m_previous = ModalLoop::SetIdleHook([this, run](int depth) {
        if (run.lock()) {
            onIdle(depth);
        }
    });
}

DialogScript::~DialogScript() {
    ModalLoop::SetIdleHook(std::move(m_previous));
}

DialogScript& DialogScript::On(int templateId, Step step) {
    m_run->steps.push_back(Entry{templateId, std::move(step)});
    return *this;
}

DialogScript& DialogScript::On(std::wstring title, Step step) {
    m_run->steps.push_back(Entry{std::move(title), std::move(step)});
    return *this;
}

DialogScript& DialogScript::OnAny(Step step) {
    m_run->steps.push_back(Entry{std::monostate{}, std::move(step)});
    return *this;
}

void DialogScript::SetFailureHandler(FailureHandler handler) {
    m_run->onFailure = std::move(handler);
}

bool DialogScript::Finished() const {
    return m_run->next >= m_run->steps.size();
}

const std::vector<std::string>& DialogScript::Failures() const {
    return m_run->failures;
}

bool DialogScript::matches(const Entry& entry, HWND window) {
    if (std::holds_alternative<std::monostate>(entry.key)) {
        return true;
    }
    if (const int* id = std::get_if<int>(&entry.key)) {
        const auto info = GetDialogInfo(window);
        return info && info->templateId == *id;
    }
    return GetWindowText(window) == std::get<std::wstring>(entry.key);
}

std::string DialogScript::keyText(const Entry& entry) {
    if (std::holds_alternative<std::monostate>(entry.key)) {
        return "any window";
    }
    if (const int* id = std::get_if<int>(&entry.key)) {
        return "dialog " + std::to_string(*id);
    }
    return Quoted(WideToUtf8(std::get<std::wstring>(entry.key)));
}

std::string DialogScript::Describe(HWND window) {
    if (!IsWindow(window)) {
        return "(no window)";
    }
    std::string text = Quoted(WideToUtf8(GetWindowText(window)));
    if (const auto info = GetDialogInfo(window); info && info->templateId != 0) {
        text = "dialog " + std::to_string(info->templateId) + " " + text;
    }
    for (HWND h : ChildrenInCreationOrder(window)) {
        text += "\n  " + DescribeControl(h);
    }
    return text;
}

void DialogScript::cancel(HWND window) {
    if (GetDialogInfo(window)) {
        EndDialog(window, IDCANCEL);
    } else {
        // Boxes, menus and sheets end on Escape.
        TestDriver::Key(VK_ESCAPE);
    }
}

void DialogScript::fail(HWND window, const std::string& reason) {
    static std::atomic<int> s_shots{0};
    std::string message = reason + "; the screen shows " + Describe(window);
    const auto shot = std::filesystem::temp_directory_path() /
                      ("tavrenolix-dialog-failure-" + std::to_string(++s_shots) + ".png");
    if (WriteScreenshot(shot)) {
        message += "\n  screen: " + shot.string();
    }
    m_run->failures.push_back(message);
    if (m_run->onFailure) {
        m_run->onFailure(message);
    }
}

void DialogScript::onIdle(int) {
    // The loop turns again only for a message: leave one behind whatever happens (after the step,
    // whose own taps run the queue dry).
    struct WakeLoop {
        ~WakeLoop() { PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0); }
    } wake;
    const HWND active = GetActiveWindow();
    Run& run = *m_run;
    if (run.next >= run.steps.size()) {
        fail(active, "a window is still open after the last step");
        cancel(active);
        return;
    }
    const Entry& entry = run.steps[run.next];
    if (!matches(entry, active)) {
        if (++run.waited < kPatienceTurns) {
            return;
        }
        run.waited = 0;
        fail(active, "step " + std::to_string(run.next + 1) + " waited in vain for " + keyText(entry));
        ++run.next;
        cancel(active);
        return;
    }
    run.waited = 0;
    // Taken first: the step may open a window whose loop runs the next steps inside this one.
    const Step step = run.steps[run.next++].step;
    step(active);
}

} // namespace plat::ui
