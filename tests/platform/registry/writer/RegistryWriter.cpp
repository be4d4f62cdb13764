// A second process for the registry tests: writes one number under HKLM in the device folder named by
// $TAVRENOLIX_DEVICE. Usage: tvx_registry_writer [--crash] KEY VALUE NUMBER; the exit code is the error
// number. With --crash the process dies in the middle of the write's transaction, before its commit.
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/Process.h"
#include "platform/core/Text.h"
#include "platform/registry/DeviceDb.h"
#include "platform/registry/Registry.h"

namespace {

constexpr int kCrashExitCode = 3;

} // namespace

int main(int argc, char** argv) {
    const bool crash = argc > 1 && std::string_view(argv[1]) == "--crash";
    if (argc != (crash ? 5 : 4))
        return static_cast<int>(plat::kErrorInvalidParameter);
    const std::wstring key = plat::Utf8ToWide(argv[argc - 3]);
    const std::wstring value = plat::Utf8ToWide(argv[argc - 2]);
    const auto number = static_cast<uint32_t>(std::strtoul(argv[argc - 1], nullptr, 0));
    plat::RegKey handle;
    if (uint32_t result = plat::RegCreateKeyEx(plat::RegRoot::HKLM, key, handle);
        result != plat::kErrorSuccess)
        return static_cast<int>(result);
    plat::RegCloseKey(handle);
    if (!crash)
        return static_cast<int>(plat::RegistrySetDWORD(plat::RegRoot::HKLM, key, value, number));
    plat::DeviceDb::Get().Transaction([&] {
        plat::RegistrySetDWORD(plat::RegRoot::HKLM, key, value, number);
        plat::ExitProcessNow(kCrashExitCode);
        return true;
    });
    return 1;
}
