// Shared pieces of the dialog tests: a dialog procedure that records what it gets and answers chosen
// messages, in-memory templates, and a script and box queue that report into the test.
#pragma once

#include "UiTestSupport.h"

#include "platform/ui/BoxQueue.h"
#include "platform/ui/controls/ControlNotify.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogScript.h"

#include <map>
#include <memory>
#include <string>

namespace plat::ui::test {

// The dialog procedure of a test: every message is logged; handlers answer, the rest is FALSE.
// The procedure's log outlives the test's object: a modeless dialog may still be destroyed after it.
class TestDialogProc {
public:
    using Handler = std::function<std::intptr_t(HWND, WPARAM, LPARAM)>;

    void on(UINT message, Handler handler) { m_data->handlers[message] = std::move(handler); }
    // Ends the dialog with the command's id for these ids.
    void endOn(std::initializer_list<int> ids) {
        on(WM_COMMAND, [ids = std::vector<int>(ids)](HWND dlg, WPARAM w, LPARAM) -> std::intptr_t {
            for (int id : ids) {
                if (LOWORD(w) == id) {
                    EndDialog(dlg, id);
                    return 1;
                }
            }
            return 0;
        });
    }
    DLGPROC proc() {
        return [data = m_data](HWND dlg, UINT message, WPARAM w, LPARAM l) -> std::intptr_t {
            data->seen.push_back(message);
            if (message == WM_COMMAND) {
                data->commands.push_back(LOWORD(w));
            }
            auto it = data->handlers.find(message);
            if (it == data->handlers.end() || data->detached) {
                return 0;
            }
            const Handler handler = it->second;
            return handler(dlg, w, l);
        };
    }
    ~TestDialogProc() { m_data->detached = true; }
    TestDialogProc() = default;
    TestDialogProc(const TestDialogProc&) = delete;
    TestDialogProc& operator=(const TestDialogProc&) = delete;

    int count(UINT message) const {
        return static_cast<int>(std::count(m_data->seen.begin(), m_data->seen.end(), message));
    }
    const std::vector<UINT>& seen() const { return m_data->seen; }
    const std::vector<int>& commands() const { return m_data->commands; }

private:
    struct Data {
        std::map<UINT, Handler> handlers;
        std::vector<UINT> seen;
        std::vector<int> commands;
        bool detached = false; // handlers may capture the test's locals, gone once the object is
    };
    std::shared_ptr<Data> m_data = std::make_shared<Data>();
};

inline DialogTemplate ParseTemplate(const char* xml) {
    std::string error;
    auto dialog = DialogTemplate::Parse(xml, &error);
    EXPECT_TRUE(dialog) << error;
    return dialog ? *dialog : DialogTemplate{};
}

// Steps for whatever modal loop is up (a menu, a box), one per idle turn, in order; failures are the
// test's. Keep the result alive while the loop runs.
[[nodiscard]] inline std::unique_ptr<DialogScript> ScriptSteps(std::vector<std::function<void()>> steps) {
    auto script = std::make_unique<DialogScript>();
    script->SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    for (auto& step : steps) {
        script->OnAny([step = std::move(step)](HWND) { step(); });
    }
    return script;
}

// A script and a box queue whose failures are the test's.
class DialogTest : public UiTest {
protected:
    DialogTest() {
        script = std::make_unique<DialogScript>();
        script->SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        boxes.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    }
    void TearDown() override {
        EXPECT_TRUE(boxes.Pending().empty()) << "expected boxes never came";
        script.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<DialogScript> script;
    BoxQueue boxes;
};

} // namespace plat::ui::test

namespace plat::ui::test {

// A visible modeless dialog made from a template, with every command and notice its controls send.
class ControlTest : public DialogTest {
protected:
    struct Notice {
        int id = 0;
        int code = 0;
        friend bool operator==(const Notice&, const Notice&) = default;
    };

    HWND open(const char* xml) {
        owner = recorder.topLevel();
        proc.on(WM_COMMAND, [this](HWND, WPARAM w, LPARAM) -> std::intptr_t {
            notices.push_back(Notice{LOWORD(w), HIWORD(w)});
            return 0;
        });
        proc.on(WM_NOTIFY, [this](HWND, WPARAM, LPARAM l) -> std::intptr_t {
            const auto* header = reinterpret_cast<const NMHDR*>(l);
            notifies.push_back(header->code);
            return 0;
        });
        dialog = CreateDialogIndirectParam(ParseTemplate(xml), owner, proc.proc(), 0);
        TestDriver::RunUntilIdle();
        return dialog;
    }
    HWND item(int id) const { return GetDlgItem(dialog, id); }
    int count(int id, int code) const {
        return static_cast<int>(std::count(notices.begin(), notices.end(), Notice{id, code}));
    }

    HWND owner;
    HWND dialog;
    TestDialogProc proc;
    std::vector<Notice> notices;
    std::vector<UINT> notifies;
};

} // namespace plat::ui::test
