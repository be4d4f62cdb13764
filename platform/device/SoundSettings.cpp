// Sound settings of the simulated phone: the ring tone over the device registry, the overall sound type
// and the wave-out volume over the phone's state.
#include "platform/device/SoundSettings.h"

#include "platform/device/SimulatedPhone.h"
#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"

namespace plat {

namespace {

// Routes sound settings to two stores: the ring tone goes to the registry, while the overall type
// and the volume go through SimulatedPhone::Update, which saves them and notifies observers.
// SndSetSound picks the store by event; SndGetSound reads back only the overall type, and
// RingToneFile reads the tone.
constexpr uint32_t kWaveOutDevice = 0;

bool SetRingTone(const SoundFileInfo& info) {
    // A path of 259 characters passes and one of 260 is refused.
    if (info.type != SoundType::File || info.path.size() > kSoundPathMaxChars)
        return false;
    RegKey key;
    if (RegCreateKeyEx(RegRoot::HKCU, kRingToneKey, key) != kErrorSuccess)
        return false;
    // The key is opened only to make sure it exists; the value is then written by key path,
    // without this handle.
    RegCloseKey(key);
    return RegistrySetString(RegRoot::HKCU, kRingToneKey, kRingToneSoundValue, info.path) == kErrorSuccess;
}

bool SetOverallType(SoundType type) {
    // File is refused because it belongs to a single event's sound, not to the overall setting.
    if (type != SoundType::On && type != SoundType::Vibrate && type != SoundType::None)
        return false;
    SimulatedPhone& phone = SimulatedPhone::Get();
    if (phone.State().failSoundWrite != 0)
        return false;
    return phone.Update([type](PhoneState& state) { state.soundType = static_cast<int>(type); });
}

} // namespace

bool SndSetSound(SoundEvent event, const SoundFileInfo& info, bool /*suppressUi: no shell to show*/) {
    switch (event) {
    case SoundEvent::RingLine1:
        return SetRingTone(info);
    case SoundEvent::All:
        return SetOverallType(info.type);
    }
    return false;
}

bool SndGetSound(SoundEvent event, SoundFileInfo& info) {
    if (event != SoundEvent::All)
        return false;
    const PhoneState state = SimulatedPhone::Get().State();
    if (state.failSoundRead != 0)
        return false;
    // Clears a path or name left in the caller's record; on the failures above the record stays as
    // it was.
    info = SoundFileInfo{};
    info.type = static_cast<SoundType>(state.soundType);
    return true;
}

std::wstring RingToneFile() {
    std::wstring path;
    if (RegistryGetString(RegRoot::HKCU, kRingToneKey, kRingToneSoundValue, path) != kErrorSuccess)
        return {};
    return path;
}

bool WaveOutSetVolume(uint32_t device, uint32_t volume) {
    if (device != kWaveOutDevice)
        return false;
    // Both channels travel as one 32-bit pattern: 0xFFFFFFFF is stored as -1, and WaveOutGetVolume
    // casts it back to 0xFFFFFFFF. Setting the value already held returns true without a save.
    return SimulatedPhone::Get().Update(
        [volume](PhoneState& state) { state.soundVolume = static_cast<int>(volume); });
}

bool WaveOutGetVolume(uint32_t device, uint32_t& volume) {
    if (device != kWaveOutDevice)
        return false;
    volume = static_cast<uint32_t>(SimulatedPhone::Get().State().soundVolume);
    return true;
}

} // namespace plat
