// Read-only looks at the device folder: its database file and the running program's socket.
// The main window's class name is the one the program's entry claims.
#include "tools/device/DeviceFolderState.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/instance/SingleInstance.h"
#include "platform/registry/DeviceDb.h"

namespace tvx::device {

namespace {

constexpr const char* kMainWindowClass = "MainWindow";

} // namespace

std::filesystem::path DeviceFolderState::Folder() {
    return plat::DeviceFolder();
}

std::filesystem::path DeviceFolderState::DatabaseFile() {
    return Folder() / plat::kDeviceDbFileName;
}

bool DeviceFolderState::HasDatabase() {
    return plat::FileExists(DatabaseFile());
}

bool DeviceFolderState::IsProgramRunning() {
    return plat::DirectoryExists(Folder()) &&
           plat::SingleInstance::Connect(Folder(), kMainWindowClass) != nullptr;
}

} // namespace tvx::device
