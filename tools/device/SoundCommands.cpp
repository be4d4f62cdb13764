// The phone's ringer and Bluetooth for a tester: "sound" shows the overall sound setting and the
// wave-out volume and changes them, "bt" switches the Bluetooth radio; "show" gains a line for each, and
// one for the system sounds the program played.
// Changes are made from outside the program, as the phone's own settings would make them.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "platform/core/Text.h"
#include "platform/device/Bluetooth.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/device/SoundSettings.h"

namespace tvx::device {

namespace {

using plat::PhoneState;

constexpr const char* kSoundUsage =
    "usage: tavrenolix-device sound\n"
    "       tavrenolix-device sound mode on|vibrate|off\n"
    "       tavrenolix-device sound volume WORD\n"
    "Prints the ringer (the phone's overall sound setting) and the wave-out volume, sets the ringer, or\n"
    "sets the volume word (left channel in the low 16 bits, right in the high; 0xFFFF is full on the\n"
    "left). The program sees a ringer change at its next poll, within 10 seconds.\n";
constexpr const char* kBtUsage = "usage: tavrenolix-device bt on|off|discoverable\n"
                                 "Switches the Bluetooth radio: on is connectable, discoverable is also\n"
                                 "visible to other devices. The program hears of it at once.\n";

int Apply(CommandContext& context, const std::function<void(PhoneState&)>& change) {
    plat::SimulatedPhone& phone = plat::SimulatedPhone::Get();
    if (!phone.Update(change))
        return context.Fail("cannot write the phone's state");
    phone.WaitIdle();
    return kExitOk;
}

std::string RingerName(int type) {
    switch (static_cast<plat::SoundType>(type)) {
    case plat::SoundType::On:
        return "on";
    case plat::SoundType::Vibrate:
        return "vibrate";
    case plat::SoundType::None:
        return "off";
    default:
        return "sound type " + std::to_string(type);
    }
}

std::string BluetoothName(int mode) {
    switch (mode) {
    case plat::kBthModeOff:
        return "off";
    case plat::kBthModeConnectable:
        return "on";
    case plat::kBthModeDiscoverable:
        return "discoverable";
    default:
        return "mode " + std::to_string(mode);
    }
}

std::string RingerLine(const PhoneState& state) {
    char volume[16];
    std::snprintf(volume, sizeof volume, "0x%04X", static_cast<unsigned>(state.soundVolume));
    return RingerName(state.soundType) + ", volume " + volume;
}

std::string SystemSoundsLine(const PhoneState& state) {
    if (state.systemSoundsPlayed == 0)
        return "none";
    return std::to_string(state.systemSoundsPlayed) + " played, the last " +
           plat::WideToUtf8(state.lastSystemSound);
}

// A volume word: decimal, or hexadecimal after 0x.
bool ParseWord(const std::string& text, uint32_t* word) {
    std::string_view digits = text;
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), *word, base);
    return !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
}

int RunSound(CommandContext& context) {
    const std::vector<std::string>& args = context.args;
    if (args.empty()) {
        context.out << "Ringer: " << RingerLine(plat::SimulatedPhone::Get().State()) << "\n";
        return kExitOk;
    }
    if (args.size() == 2 && args[0] == "mode") {
        const std::string& mode = args[1];
        if (mode != "on" && mode != "vibrate" && mode != "off")
            return context.UsageError("sound mode takes on, vibrate or off", kSoundUsage);
        const plat::SoundType type = mode == "on"        ? plat::SoundType::On
                                     : mode == "vibrate" ? plat::SoundType::Vibrate
                                                         : plat::SoundType::None;
        return Apply(context, [type](PhoneState& state) { state.soundType = static_cast<int>(type); });
    }
    if (args.size() == 2 && args[0] == "volume") {
        uint32_t word = 0;
        if (!ParseWord(args[1], &word))
            return context.UsageError("sound volume takes a number such as 0xFFFF", kSoundUsage);
        return Apply(context, [word](PhoneState& state) { state.soundVolume = static_cast<int>(word); });
    }
    return context.UsageError("unknown sound command", kSoundUsage);
}

int RunBt(CommandContext& context) {
    const std::vector<std::string>& args = context.args;
    const std::string mode = args.size() == 1 ? args[0] : std::string();
    if (mode != "on" && mode != "off" && mode != "discoverable")
        return context.UsageError("bt takes on, off or discoverable", kBtUsage);
    const int value = mode == "on"    ? plat::kBthModeConnectable
                      : mode == "off" ? plat::kBthModeOff
                                      : plat::kBthModeDiscoverable;
    return Apply(context, [value](PhoneState& state) { state.btMode = value; });
}

void ShowSound(CommandContext& context) {
    if (!DeviceFolderState::HasDatabase())
        return; // a fresh machine: show creates nothing
    const PhoneState state = plat::SimulatedPhone::Get().State();
    context.out << "Ringer:         " << RingerLine(state) << "\n";
    context.out << "Bluetooth:      " << BluetoothName(state.btMode) << "\n";
    context.out << "System sounds:  " << SystemSoundsLine(state) << "\n";
}

} // namespace

void AddSoundCommands(DeviceTool& tool) {
    tool.AddShowSection(ShowSound);
    tool.AddCommand({"sound", "show or change the ringer and the volume", kSoundUsage, RunSound});
    tool.AddCommand({"bt", "switch the Bluetooth radio", kBtUsage, RunBt});
}

} // namespace tvx::device
