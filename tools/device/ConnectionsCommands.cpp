// The data connections: "connections" lists the phonebook with each entry's provider flags, adds and
// removes entries, brings them up or down, adds traffic and makes their statistics fail; "show" gains a line.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceFolderState.h"
#include "tools/device/DeviceTool.h"
#include "tools/device/Numbers.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>

#include "foundation/Settings.h"
#include "platform/core/Text.h"
#include "platform/device/RemoteAccess.h"
#include "platform/registry/Registry.h"

namespace tvx::device {

namespace {

constexpr const char* kUsage =
    "usage: tavrenolix-device connections [list]\n"
    "       tavrenolix-device connections add NAME [--key PATH] [--no-provider]\n"
    "       tavrenolix-device connections remove NAME\n"
    "       tavrenolix-device connections up|down NAME\n"
    "       tavrenolix-device connections traffic NAME BYTES\n"
    "       tavrenolix-device connections fail-stats NAME on|off\n"
    "Lists the data connections (phonebook entries with their provider keys), adds an entry with its own\n"
    "destination network and a provider key under \\Comm\\ConnMgr\\Providers\\PATH (by default the GPRS\n"
    "network's key; --no-provider makes none), removes an entry (its provider key stays), brings it up or\n"
    "down, adds received bytes to it, or makes its link statistics fail.\n";

struct Provider {
    std::wstring path;
    bool hasEnabled = false;
    uint32_t enabled = 0;
    uint32_t alwaysOn = 0;
};

// The first key of this name in a depth-first walk of the provider tree, as the program finds it.
std::optional<std::wstring> FindProviderKey(const std::wstring& path, const std::wstring& name) {
    plat::RegKey key;
    if (plat::RegOpenKeyEx(plat::RegRoot::HKLM, path, key) != 0)
        return std::nullopt;
    std::vector<std::wstring> children;
    std::wstring child;
    for (uint32_t index = 0; plat::RegEnumKeyEx(key, index, child) == 0; ++index)
        children.push_back(child);
    plat::RegCloseKey(key);
    for (const std::wstring& each : children) {
        const std::wstring childPath = path + L"\\" + each;
        if (each == name)
            return childPath;
        if (std::optional<std::wstring> found = FindProviderKey(childPath, name))
            return found;
    }
    return std::nullopt;
}

std::optional<Provider> ReadProvider(const std::wstring& name) {
    std::optional<std::wstring> path = FindProviderKey(plat::kConnMgrProvidersKey, name);
    if (!path)
        return std::nullopt;
    Provider provider{*path};
    provider.hasEnabled = plat::RegistryGetDWORD(plat::RegRoot::HKLM, *path, plat::kProviderEnabledValue,
                                                 provider.enabled) == 0;
    plat::RegistryGetDWORD(plat::RegRoot::HKLM, *path, plat::kProviderAlwaysOnValue, provider.alwaysOn);
    return provider;
}

std::wstring PreferredName() {
    std::wstring name;
    plat::RegistryGetString(plat::RegRoot::HKLM, Settings::kKeyPath, Settings::kConnectionPrefered, name);
    return name;
}

uint32_t Bytes(const plat::RasEntryState& entry) {
    return entry.bytesSent + entry.bytesReceived;
}

std::string Padded(const std::string& text, size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

int List(CommandContext& context) {
    const std::optional<std::vector<plat::RasEntryState>> entries = plat::ListRasEntries();
    if (!entries)
        return context.Fail("cannot read the connections");
    size_t width = 0;
    for (const plat::RasEntryState& entry : *entries)
        width = std::max(width, plat::WideToUtf8(entry.name).size());
    const std::wstring preferred = PreferredName();
    for (const plat::RasEntryState& entry : *entries) {
        std::ostringstream line;
        line << Padded(plat::WideToUtf8(entry.name), width + 3);
        const std::optional<Provider> provider = ReadProvider(entry.name);
        if (!provider)
            line << "no provider  ";
        else if (!provider->hasEnabled)
            line << "no enabled value  ";
        else
            line << Padded(provider->enabled == 1 ? "enabled" : "disabled", 9) << "AlwaysOn "
                 << Padded(provider->alwaysOn != 0 ? "on" : "off", 5);
        line << Padded(entry.connected ? "up" : "down", 6) << Bytes(entry) << " bytes";
        if (entry.name == preferred)
            line << "  preferred";
        if (entry.statisticsFail)
            line << "  statistics failing";
        context.out << line.str() << "\n";
    }
    return kExitOk;
}

std::wstring NewNetworkGuid() {
    std::random_device random;
    std::ostringstream text;
    text << std::uppercase << std::hex << std::setfill('0') << '{' << std::setw(8) << random() << '-'
         << std::setw(4) << (random() & 0xFFFF) << '-' << std::setw(4) << (random() & 0xFFFF) << '-'
         << std::setw(4) << (random() & 0xFFFF) << '-' << std::setw(8) << random() << std::setw(4)
         << (random() & 0xFFFF) << '}';
    return plat::Utf8ToWide(text.str());
}

int Add(CommandContext& context) {
    const std::vector<std::string>& args = context.args;
    const std::wstring name = plat::Utf8ToWide(args[1]);
    if (name.empty() || name.find(L'\\') != std::wstring::npos)
        return context.UsageError("a connection's name is not empty and has no backslash", kUsage);
    std::wstring parent = std::wstring(plat::kConnMgrProvidersKey) + L"\\" + plat::kFreshProviderNetworkKey;
    bool provider = true;
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--no-provider")
            provider = false;
        else if (args[i] == "--key" && i + 1 < args.size())
            parent = std::wstring(plat::kConnMgrProvidersKey) + L"\\" + plat::Utf8ToWide(args[++i]);
        else
            return context.UsageError("add takes NAME, --key PATH and --no-provider", kUsage);
    }
    const std::wstring network = NewNetworkGuid();
    switch (plat::AddRasEntry(name, network)) {
    case plat::RasEdit::Done:
        break;
    case plat::RasEdit::Taken:
        return context.Fail("there is a connection named " + args[1] + " already");
    default:
        return context.Fail("cannot write the connections");
    }
    if (provider && !plat::WriteConnMgrProvider(parent + L"\\" + name, network))
        return context.Fail("the entry was added, but its provider key cannot be written");
    return kExitOk;
}

int Report(CommandContext& context, plat::RasEdit result, const std::string& name) {
    switch (result) {
    case plat::RasEdit::Done:
        return kExitOk;
    case plat::RasEdit::Unknown:
        return context.Fail("there is no connection named " + name);
    case plat::RasEdit::RadioDown:
        return context.Fail("the phone radio is off or not registered");
    default:
        return context.Fail("cannot write the connections");
    }
}

int Run(CommandContext& context) {
    const std::vector<std::string>& args = context.args;
    if (args.empty() || (args.size() == 1 && args[0] == "list"))
        return List(context);
    const std::string& verb = args[0];
    if (verb == "add" && args.size() >= 2)
        return Add(context);
    if (args.size() < 2)
        return context.UsageError("connections takes list, add, remove, up, down, traffic or fail-stats",
                                  kUsage);
    const std::wstring name = plat::Utf8ToWide(args[1]);
    if (args.size() == 2 && verb == "remove")
        return Report(context, plat::RemoveRasEntry(name), args[1]);
    if (args.size() == 2 && (verb == "up" || verb == "down"))
        return Report(context, plat::SetRasConnected(name, verb == "up"), args[1]);
    if (args.size() == 3 && verb == "traffic") {
        int bytes = 0;
        if (!ParseInt(args[2], 0, INT32_MAX, &bytes))
            return context.UsageError("BYTES is a number from 0", kUsage);
        return Report(context, plat::AddRasTraffic(name, static_cast<uint32_t>(bytes)), args[1]);
    }
    if (args.size() == 3 && verb == "fail-stats" && (args[2] == "on" || args[2] == "off"))
        return Report(context, plat::SetRasStatisticsFailure(name, args[2] == "on"), args[1]);
    return context.UsageError("connections takes list, add, remove, up, down, traffic or fail-stats", kUsage);
}

void Show(CommandContext& context) {
    if (!DeviceFolderState::HasDatabase())
        return; // a fresh machine: show creates nothing
    const std::optional<std::vector<plat::RasEntryState>> entries = plat::ListRasEntries();
    if (!entries)
        return;
    std::string line;
    for (const plat::RasEntryState& entry : *entries)
        line += (line.empty() ? "" : "; ") + plat::WideToUtf8(entry.name) +
                (entry.connected ? " up, " : " down, ") + std::to_string(Bytes(entry)) + " bytes";
    context.out << "Connections:    " << (line.empty() ? "no entry" : line) << "\n";
}

} // namespace

void AddConnectionsCommands(DeviceTool& tool) {
    tool.AddShowSection(Show);
    tool.AddCommand({"connections", "list, add, remove or drive the data connections", kUsage, Run});
}

} // namespace tvx::device
