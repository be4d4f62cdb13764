// DialogEnvironment: one installed device for the whole test process, the program's resources with the
// dialog fixtures beside them, and every box of the program shown on the screen, where the test's box
// queue answers it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/BoxQueue.h"
#include "platform/ui/dialogs/DialogScript.h"

class DialogEnvironment {
public:
    static const std::filesystem::path& DeviceFolder();
    // The folder of the resources the tests load: the program's and the fixtures'.
    static const std::filesystem::path& ResourceFolder();
    // Loads that folder again (after a test loaded others).
    static void LoadResources();
#ifdef TVX_DEVICE_TOOL
    // The device tool as a person runs it beside the program: its own process; its standard output, and
    // its exit code in code (-1 when it could not run).
    static std::string RunDeviceTool(const std::vector<std::string>& args, int& code);
#endif
};

// A test whose dialogs a script drives and whose boxes a queue answers: no notification of an earlier
// test left, the resources loaded again; every step and every box expected must have come by the end.
class ScriptedDialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The place icon's position in the icon chooser of the theme in use; -1 when it has none of that name.
    static int IndexOfPlaceIcon(const std::wstring& name);

    plat::ui::DialogScript script;
    plat::ui::BoxQueue boxes;
};
