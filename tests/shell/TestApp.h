// TestApp: the application object with a step a test runs once the GUI has started, and a recorder of
// the timer notifications the main window hands on.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "foundation/INotify.h"
#include "shell/AppConnMgr.h"

class TestApp : public CAppConnMgr {
public:
    std::function<void(TestApp&)> onStarted;

    bool InitGUI() override {
        const bool created = CAppConnMgr::InitGUI();
        if (created && onStarted)
            onStarted(*this);
        return created;
    }

    plat::ui::HWND MainHandle() const { return GetMainWindow()->GetHandle(); }
};

struct TimerRecorder : INotify {
    std::vector<std::pair<int, int>> received;
    std::function<void()> onNotify;

    void Notify(int receiverId, int value) override {
        received.emplace_back(receiverId, value);
        if (onNotify)
            onNotify();
    }
};
