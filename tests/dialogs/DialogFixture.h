// The base of the dialog tests: a stand-in main window whose orientation a test sets, and a dialog
// script and box queue whose failures are the test's, so that no test hangs on a window.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "BaseWindowFixture.h"
#include "DialogEnvironment.h"
#include "platform/ui/BoxQueue.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/dialogs/DialogScript.h"

class DialogFixture : public ::testing::Test {
protected:
    DialogFixture() {
        script = std::make_unique<plat::ui::DialogScript>();
        script->SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        boxes.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    }
    void SetUp() override {
        mainWindow.SetOrientation(CBaseWindow::kOrientationPortrait);
        CBaseWindow::SetMainWindow(&mainWindow);
    }
    void TearDown() override {
        EXPECT_TRUE(boxes.Pending().empty()) << "expected boxes never came";
        EXPECT_TRUE(!script || script->Finished()) << "steps left over";
        script.reset();
        CBaseWindow::SetMainWindow(nullptr);
        plat::ui::TestDriver::Reset();
    }

    CTestWindow mainWindow;
    std::unique_ptr<plat::ui::DialogScript> script;
    plat::ui::BoxQueue boxes;
};
