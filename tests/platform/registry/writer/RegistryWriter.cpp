// A second process for the registry tests: writes one number under HKLM in the device folder named by
// $TAVRENOLIX_DEVICE. Usage: tvx_registry_writer KEY VALUE NUMBER; the exit code is the error number.
#include <cstdlib>
#include <string>

#include "platform/core/Text.h"
#include "platform/registry/Registry.h"

int main(int argc, char** argv) {
    if (argc != 4)
        return 87;
    plat::RegKey key;
    if (uint32_t result = plat::RegCreateKeyEx(plat::RegRoot::HKLM, plat::Utf8ToWide(argv[1]), key);
        result != plat::kErrorSuccess)
        return static_cast<int>(result);
    const uint32_t result =
        plat::RegistrySetDWORD(plat::RegRoot::HKLM, plat::Utf8ToWide(argv[1]), plat::Utf8ToWide(argv[2]),
                               static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 0)));
    plat::RegCloseKey(key);
    return static_cast<int>(result);
}
