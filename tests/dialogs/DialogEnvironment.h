// DialogEnvironment: one installed device for the whole test process, the program's resources with the
// dialog fixtures beside them, and every box of the program shown on the screen, where the test's box
// queue answers it.
#pragma once

#include <filesystem>

class DialogEnvironment {
public:
    static const std::filesystem::path& DeviceFolder();
    // The folder of the resources the tests load: the program's and the fixtures'.
    static const std::filesystem::path& ResourceFolder();
    // Loads that folder again (after a test loaded others).
    static void LoadResources();
};
