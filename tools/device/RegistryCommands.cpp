// "registry get|set|delete|list": the device's registry for people and scripts, and the program's
// settings in "show". Writes create the key, as a tester setting up a device expects.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"
#include "tools/device/RegistryPath.h"

#include "platform/core/Text.h"
#include "platform/registry/Registry.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ostream>

namespace tvx::device {

namespace {

using plat::RegKey;
using plat::RegType;

// Shared by the subcommands: each usage error in runRegistry and runSet shows this text.
constexpr const char* kUsage =
    "usage: tavrenolix-device registry get <key> <value>\n"
    "       tavrenolix-device registry set <key> <value> number|text|bytes <data>\n"
    "       tavrenolix-device registry delete <key> <value>\n"
    "       tavrenolix-device registry list [<key>]\n"
    "<key> starts with its root, HKLM, HKCU or HKCR: \"HKLM\\SOFTWARE\\Korvane\\Tavrenolix\".\n"
    "A number is 32 bits, decimal or 0x hex; bytes are hex digits (\"01ff\"). get prints the value\n"
    "alone; list prints the subkeys (ending in \\), then each value with its type.\n";

// The path below the root; HKLM is passed separately when showSettings opens the key, and is added
// to the heading by hand.
constexpr const wchar_t* kSettingsKey = L"SOFTWARE\\Korvane\\Tavrenolix";

// Closes the key when the command is done with it, whatever path it leaves by.
class OpenKey {
public:
    ~OpenKey() {
        // A command that failed to open its key also leaves through here, so an invalid key has to
        // be skipped. The object is handed on by reference, which leaves one destructor to close
        // the key.
        if (m_key.IsValid())
            plat::RegCloseKey(m_key);
    }
    // Returned by reference so that the open and create calls can fill the member, which the
    // destructor then closes.
    RegKey& key() { return m_key; }

private:
    RegKey m_key;
};

// Words for the two errors a user can act on; any other code is shown as its decimal number, such
// as "error 5".
std::string describe(uint32_t error) {
    switch (error) {
    case plat::kErrorFileNotFound:
        return "not found";
    case plat::kErrorRegistryIoFailed:
        return "the device database cannot be read or written";
    default:
        return "error " + std::to_string(error);
    }
}

std::optional<std::vector<uint8_t>> parseNumber(const std::string& text) {
    // strtoll skips leading white space and turns an empty text into 0 with the end at the
    // terminating zero, so neither would be caught by the checks below.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would reject a good number.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 0);
    // The limits admit signed and unsigned 32-bit values alike: -1 and 0xffffffff give the same
    // four bytes. The end test refuses trailing characters, and also a text without any digits.
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > static_cast<long long>(UINT32_MAX))
        return std::nullopt;
    auto bits = static_cast<uint32_t>(value);
    // Stores the lowest byte first, whatever the machine's own order: 0x1234 becomes 34 12 00 00.
    return std::vector<uint8_t>{static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
}

// Spaces are dropped before the digits are paired, so "01ff" and "01 ff" both give the bytes 01
// and FF. An odd number of digits is refused. An empty text is valid and gives an empty value,
// which is not the same as nullopt.
std::optional<std::vector<uint8_t>> parseBytes(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == ' ')
            continue;
        // Also protects the conversion below: std::stoul throws on a text that does not start with
        // a digit, and this loop lets only hex digits through.
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        digits += c;
    }
    if (digits.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::vector<uint8_t> textData(const std::string& text) {
    // Stored with its terminating zero, as the phone's programs write texts.
    auto data = plat::WideToUtf16Le(plat::Utf8ToWide(text));
    // The terminator is one UTF-16 unit, hence two zero bytes: "A" is stored as 41 00 00 00.
    data.push_back(0);
    data.push_back(0);
    return data;
}

// Used by the subcommands that expect the key to be there: get, delete and list. The caller owns
// the OpenKey, so the key stays open after this returns. On failure the message has already been
// given and the caller only passes the code on.
int openExisting(CommandContext& context, const RegistryPath& path, OpenKey& key) {
    uint32_t error = plat::RegOpenKeyEx(path.root(), path.subKey(), key.key());
    if (error != plat::kErrorSuccess)
        return context.Fail("key " + path.ToString() + ": " + describe(error));
    return kExitOk;
}

int runGet(CommandContext& context, const RegistryPath& path, const std::string& name) {
    OpenKey key;
    if (int result = openExisting(context, path, key); result != kExitOk)
        return result;
    RegType type = RegType::None;
    std::vector<uint8_t> data;
    uint32_t error = plat::RegQueryValueEx(key.key(), plat::Utf8ToWide(name), &type, &data);
    if (error != plat::kErrorSuccess)
        return context.Fail("value " + path.ToString() + "\\" + name + ": " + describe(error));
    // The value goes out alone on its line, with no name or type, so that a script can use it
    // directly.
    context.out << RegistryPath::FormatData(type, data) << "\n";
    return kExitOk;
}

int runSet(CommandContext& context, const RegistryPath& path, const std::string& name,
           const std::string& kind, const std::string& text) {
    // The data is parsed completely before the key is touched, so a wrong type word or a malformed
    // number creates no key.
    RegType type = RegType::None;
    std::optional<std::vector<uint8_t>> data;
    if (kind == "number") {
        type = RegType::Dword;
        data = parseNumber(text);
    } else if (kind == "text") {
        type = RegType::Sz;
        data = textData(text);
    } else if (kind == "bytes") {
        type = RegType::Binary;
        data = parseBytes(text);
    } else {
        return context.UsageError("unknown value type '" + kind + "'", kUsage);
    }
    // Only numbers and bytes can end up empty here; textData returns data for any text.
    if (!data)
        return context.UsageError("not a valid " + kind + ": '" + text + "'", kUsage);
    OpenKey key;
    // Create is used where get and delete use openExisting, so setting a value under a new key
    // works in one command.
    uint32_t error = plat::RegCreateKeyEx(path.root(), path.subKey(), key.key());
    if (error != plat::kErrorSuccess)
        return context.Fail("key " + path.ToString() + ": " + describe(error));
    error = plat::RegSetValueEx(key.key(), plat::Utf8ToWide(name), type, *data);
    if (error != plat::kErrorSuccess)
        return context.Fail("value " + path.ToString() + "\\" + name + ": " + describe(error));
    return kExitOk;
}

int runDelete(CommandContext& context, const RegistryPath& path, const std::string& name) {
    OpenKey key;
    if (int result = openExisting(context, path, key); result != kExitOk)
        return result;
    // Removes just the named value. A name that does not exist is reported as a failure, as in
    // runGet.
    uint32_t error = plat::RegDeleteValue(key.key(), plat::Utf8ToWide(name));
    if (error != plat::kErrorSuccess)
        return context.Fail("value " + path.ToString() + "\\" + name + ": " + describe(error));
    return kExitOk;
}

// Returns how many values it printed.
uint32_t printValues(std::ostream& out, RegKey key, const std::string& indent) {
    std::wstring name;
    RegType type = RegType::None;
    std::vector<uint8_t> data;
    // Serves as both the index and the result: it starts at 0 and rises once per printed value, so
    // where the enumeration stops it equals the number of lines written. The first call that does
    // not succeed ends the loop.
    uint32_t i = 0;
    for (; plat::RegEnumValue(key, i, name, &type, &data) == plat::kErrorSuccess; ++i)
        out << indent << plat::WideToUtf8(name) << " (" << RegistryPath::TypeName(type)
            << ") = " << RegistryPath::FormatData(type, data) << "\n";
    return i;
}

int runList(CommandContext& context, const RegistryPath& path) {
    OpenKey key;
    if (int result = openExisting(context, path, key); result != kExitOk)
        return result;
    std::wstring name;
    for (uint32_t i = 0; plat::RegEnumKeyEx(key.key(), i, name) == plat::kErrorSuccess; ++i)
        context.out << plat::WideToUtf8(name) << "\\\n";
    // The count is ignored here: a key without values simply prints nothing more, while
    // showSettings uses it to print "none".
    printValues(context.out, key.key(), "");
    return kExitOk;
}

int runRegistry(CommandContext& context) {
    const auto& args = context.args;
    if (args.empty())
        return context.UsageError("registry needs a subcommand", kUsage);
    const std::string& verb = args[0];
    // Without a key, list prints the three roots and opens nothing. It is handled before the count
    // check below, which expects list to have a key.
    if (verb == "list" && args.size() == 1) {
        for (auto root : {plat::RegRoot::HKLM, plat::RegRoot::HKCU, plat::RegRoot::HKCR})
            context.out << RegistryPath::RootName(root) << "\\\n";
        return kExitOk;
    }
    // Counts the verb itself: set, key, value, type and data make 5, and list with a key makes 2.
    // An unknown verb also gets 3 here, but the next test rejects it before the number is used.
    std::size_t expected = verb == "set" ? 5 : verb == "list" ? 2 : 3;
    if (verb != "get" && verb != "set" && verb != "delete" && verb != "list")
        return context.UsageError("unknown registry subcommand '" + verb + "'", kUsage);
    // The exact count is what allows args[1] to args[4] to be read below without further tests.
    if (args.size() != expected)
        return context.UsageError("wrong number of arguments for registry " + verb, kUsage);
    auto path = RegistryPath::Parse(args[1]);
    if (!path)
        return context.UsageError("a key starts with HKLM, HKCU or HKCR: '" + args[1] + "'", kUsage);
    if (verb == "get")
        return runGet(context, *path, args[2]);
    if (verb == "set")
        return runSet(context, *path, args[2], args[3], args[4]);
    if (verb == "delete")
        return runDelete(context, *path, args[2]);
    // Only list is left, because the verbs were checked above. A new subcommand needs an entry in
    // that check, in the expected count and in this chain.
    return runList(context, *path);
}

void showSettings(CommandContext& context) {
    if (!DeviceFolderState::HasDatabase())
        return;
    context.out << "Settings (HKLM\\" << plat::WideToUtf8(kSettingsKey) << "):\n";
    OpenKey key;
    // The order matters: the values are printed only if the key opened. A missing key and a key
    // without values both end in "none", so the heading is not left without a line below it.
    if (plat::RegOpenKeyEx(plat::RegRoot::HKLM, kSettingsKey, key.key()) != plat::kErrorSuccess ||
        printValues(context.out, key.key(), "  ") == 0)
        context.out << "  none\n";
}

} // namespace

// Registers one command for all the subcommands; runRegistry tells them apart by the first
// argument. The settings section is registered separately and runs as part of "show".
void AddRegistryCommands(DeviceTool& tool) {
    tool.AddShowSection(showSettings);
    tool.AddCommand({"registry", "read, write and list registry values", kUsage, runRegistry});
}

} // namespace tvx::device
