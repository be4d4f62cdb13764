// Ring-tone setting of the simulated phone over the device registry.
#include "platform/device/SoundSettings.h"

#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"

namespace plat {

bool SndSetSound(SoundEvent event, const SoundFileInfo& info) {
    if (event != SoundEvent::RingLine1 || info.type != SoundType::File ||
        info.path.size() > kSoundPathMaxChars)
        return false;
    // Only makes sure the key exists; the value is then written by path, not through this handle.
    RegKey key;
    if (RegCreateKeyEx(RegRoot::HKCU, kRingToneKey, key) != kErrorSuccess)
        return false;
    RegCloseKey(key);
    return RegistrySetString(RegRoot::HKCU, kRingToneKey, kRingToneSoundValue, info.path) == kErrorSuccess;
}

std::wstring RingToneFile() {
    std::wstring path;
    // An unset value and a failed read look alike to the caller.
    if (RegistryGetString(RegRoot::HKCU, kRingToneKey, kRingToneSoundValue, path) != kErrorSuccess)
        return {};
    return path;
}

} // namespace plat
