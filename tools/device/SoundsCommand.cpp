// "sounds [add NAME...] [--rom]": the ring tones the phone offers, and short WAV files made for a tester
// in the user-data ring folder (or the ROM one).
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceTool.h"

#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/device/SoundSettings.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace tvx::device {

namespace {

constexpr const char* kUsage = "usage: tavrenolix-device sounds [add NAME... [--rom]]\n"
                               "Lists the ring tones of the phone. With add, makes a short WAV file\n"
                               "NAME.wav for each name in \\My Documents\\My Ringtones (with --rom, in\n"
                               "\\Windows\\Rings).\n";

// A tenth of a second of 8 kHz 8-bit mono silence.
constexpr std::uint32_t kSampleRate = 8000;
constexpr std::uint32_t kSamples = kSampleRate / 10;

void PutLe(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    PutLe(out, 36 + kSamples, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);          // format block size
    PutLe(out, 1, 2);           // PCM
    PutLe(out, 1, 2);           // mono
    PutLe(out, kSampleRate, 4); // samples per second
    PutLe(out, kSampleRate, 4); // bytes per second
    PutLe(out, 1, 2);           // block alignment
    PutLe(out, 8, 2);           // bits per sample
    out.write("data", 4);
    PutLe(out, kSamples, 4);
    for (std::uint32_t i = 0; i < kSamples; ++i)
        out.put(static_cast<char>(0x80));
    return static_cast<bool>(out);
}

// A name becomes a file name as it stands: nothing that could reach another folder.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/") == std::string::npos;
}

int addSounds(CommandContext& context, std::vector<std::string> names) {
    const auto rom = std::find(names.begin(), names.end(), "--rom");
    const bool inRom = rom != names.end();
    if (inRom)
        names.erase(rom);
    if (names.empty())
        return context.UsageError("sounds add takes the names to add", kUsage);
    for (const auto& name : names)
        if (!IsPlainName(name))
            return context.UsageError("not a file name: " + name, kUsage);
    const std::filesystem::path folder =
        plat::HostPath(inRom ? plat::kRomRingTonesFolder : plat::kUserRingTonesFolder);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return context.Fail("cannot make " + folder.string() + ": " + error.message());
    for (const auto& name : names)
        if (!WriteWav(folder / (name + ".wav")))
            return context.Fail("cannot write " + (folder / (name + ".wav")).string());
    return kExitOk;
}

int runSounds(CommandContext& context) {
    if (!context.args.empty()) {
        if (context.args[0] != "add")
            return context.UsageError("sounds takes nothing, or add and the names to add", kUsage);
        const int added = addSounds(context, {context.args.begin() + 1, context.args.end()});
        if (added != kExitOk)
            return added;
    }
    const auto sounds = plat::SndGetSoundFileList(plat::SoundEvent::RingLine1,
                                                  plat::kSoundLocationUserData | plat::kSoundLocationRom);
    context.out << sounds.size() << " ring tone" << (sounds.size() == 1 ? "" : "s") << ":\n";
    for (const auto& sound : sounds)
        context.out << "  " << plat::WideToUtf8(sound.displayName) << "  " << plat::WideToUtf8(sound.path)
                    << "\n";
    return kExitOk;
}

} // namespace

void AddSoundsCommand(DeviceTool& tool) {
    tool.AddCommand({"sounds", "list the phone's ring tones, or add short ones", kUsage, runSounds});
}

} // namespace tvx::device
