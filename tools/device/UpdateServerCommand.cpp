// "update-server": a stand-in for the update server on 127.0.0.1, for trying the version check and the
// update download by hand; it prints every request it gets until it is stopped.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceTool.h"
#include "tools/device/Numbers.h"

#include "foundation/Settings.h"
#include "platform/core/Files.h"
#include "platform/core/Process.h"
#include "platform/core/Text.h"
#include "platform/http/loopback/LoopbackHttpServer.h"
#include "platform/install/Installer.h"
#include "platform/install/PackageCheck.h"
#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"

#include <mutex>
#include <optional>
#include <ostream>

namespace tvx::device {

namespace {

constexpr const char* kUsage =
    "usage: tavrenolix-device update-server [--port N] [--status CODE] [--stall] REPLY\n"
    "       tavrenolix-device update-server [--port N] --version V --package FILE [--message TEXT]\n"
    "                                       [--cut BYTES] [--bad-digest]\n"
    "Serves REPLY followed by \"\\r\\n\" at /Tavrenolix/tavrenolix on 127.0.0.1:N (8080 by default; 0 takes\n"
    "a free port), with the status CODE (200 by default), and prints each request's path and query until\n"
    "it is stopped. With --stall it accepts every request and never answers. Other paths get 404.\n"
    "With --version the reply names version V, the message TEXT and the package FILE, served at\n"
    "/tavren.cab with its SHA-256 digest at /tavren.cab.sha256; --cut sends only the first BYTES of it\n"
    "(announcing all of it) and --bad-digest publishes a digest that does not match. In this mode the\n"
    "setting \"update_server\" names the server while it runs, and is put back when it is stopped.\n";

constexpr const char* kVersionPath = "/Tavrenolix/tavrenolix";
constexpr const char* kPackagePath = "/tavren.cab";
constexpr const char* kDigestPath = "/tavren.cab.sha256";
constexpr int kDefaultPort = 8080;

struct ServerOptions {
    int port = kDefaultPort;
    int status = 200;
    bool stall = false;
    std::optional<std::string> reply;
    // The package mode.
    std::optional<std::string> version;
    std::optional<std::string> package;
    std::string message;
    std::optional<int> cut;
    bool badDigest = false;
};

// What the package mode serves, read once at the start.
struct Package {
    std::string bytes;
    std::string digestLine;
};

// The options, or the usage error's message.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, ServerOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--port") {
            if (!hasValue || !ParseInt(args[++i], 0, 65535, &options.port))
                return "--port takes a port number from 0 to 65535";
        } else if (arg == "--status") {
            if (!hasValue || !ParseInt(args[++i], 100, 599, &options.status))
                return "--status takes an HTTP status from 100 to 599";
        } else if (arg == "--stall") {
            options.stall = true;
        } else if (arg == "--version" || arg == "--package" || arg == "--message") {
            if (!hasValue)
                return arg + " takes a value";
            const std::string& value = args[++i];
            if (arg == "--version")
                options.version = value;
            else if (arg == "--package")
                options.package = value;
            else
                options.message = value;
        } else if (arg == "--cut") {
            int bytes = 0;
            if (!hasValue || !ParseInt(args[++i], 0, 1 << 30, &bytes))
                return "--cut takes a number of bytes";
            options.cut = bytes;
        } else if (arg == "--bad-digest") {
            options.badDigest = true;
        } else if (arg.starts_with("--")) {
            return "unknown option " + arg;
        } else if (options.reply) {
            return "update-server takes one REPLY";
        } else {
            options.reply = arg;
        }
    }
    if (options.version.has_value() != options.package.has_value())
        return "--version and --package go together";
    if (options.version && options.reply)
        return "update-server takes either a REPLY or --version with --package";
    if (!options.version && (options.cut || options.badDigest || !options.message.empty()))
        return "--message, --cut and --bad-digest go with --version";
    if (!options.reply && !options.version)
        return "update-server takes the REPLY to serve";
    return std::nullopt;
}

std::string DigestLine(const std::string& bytes) {
    const auto digest =
        plat::Sha256Bytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return plat::Sha256Hex(digest) + "  tavren.cab\n";
}

std::optional<Package> ReadPackage(const ServerOptions& options) {
    const auto bytes = plat::ReadFileBytes(*options.package);
    if (!bytes)
        return std::nullopt;
    Package package;
    package.bytes.assign(bytes->begin(), bytes->end());
    // Another file's digest: the package fails its check.
    package.digestLine = DigestLine(options.badDigest ? package.bytes + "bad" : package.bytes);
    return package;
}

plat::LoopbackHttpServer::Reply Answer(const ServerOptions& options, const std::optional<Package>& package,
                                       const std::string& packageUrl, const std::string& path) {
    plat::LoopbackHttpServer::Reply reply;
    if (options.stall) {
        reply.stall = true;
    } else if (path == kVersionPath) {
        reply.status = options.status;
        reply.body = options.version ? *options.version + "|" + options.message + "|x|" + packageUrl + "\r\n"
                                     : *options.reply + "\r\n";
    } else if (package && path == kPackagePath) {
        reply.body = package->bytes;
        if (options.cut && static_cast<size_t>(*options.cut) < package->bytes.size()) {
            reply.announcedLength = package->bytes.size();
            reply.body.resize(static_cast<size_t>(*options.cut));
        }
    } else if (package && path == kDigestPath) {
        reply.body = package->digestLine;
    } else {
        reply.status = 404;
    }
    return reply;
}

// Points "update_server" at the server while it lives, and puts the previous value back.
class UpdateHostSetting {
public:
    explicit UpdateHostSetting(const std::wstring& url) {
        m_hadValue = plat::RegistryGetString(plat::RegRoot::HKLM, plat::kProgramSettingsKey,
                                             Settings::kUpdateServer, m_previous) == plat::kErrorSuccess;
        // The server may run before the program's first start made the key.
        plat::RegKey key;
        if (plat::RegCreateKeyEx(plat::RegRoot::HKLM, plat::kProgramSettingsKey, key) == plat::kErrorSuccess)
            plat::RegCloseKey(key);
        m_set = plat::RegistrySetString(plat::RegRoot::HKLM, plat::kProgramSettingsKey,
                                        Settings::kUpdateServer, url) == plat::kErrorSuccess;
    }
    ~UpdateHostSetting() {
        if (m_set)
            plat::RegistrySetString(plat::RegRoot::HKLM, plat::kProgramSettingsKey, Settings::kUpdateServer,
                                    m_hadValue ? m_previous : std::wstring());
    }
    UpdateHostSetting(const UpdateHostSetting&) = delete;
    UpdateHostSetting& operator=(const UpdateHostSetting&) = delete;
    bool IsSet() const { return m_set; }

private:
    std::wstring m_previous;
    bool m_hadValue = false;
    bool m_set = false;
};

int runUpdateServer(CommandContext& context) {
    ServerOptions options;
    if (const auto error = ParseOptions(context.args, options))
        return context.UsageError(*error, kUsage);
    std::optional<Package> package;
    if (options.package && !(package = ReadPackage(options)))
        return context.Fail("cannot read the package " + *options.package);
    std::mutex outLock;
    std::string packageUrl; // set before the server answers anything but the port check
    const auto handler = [&](const plat::LoopbackHttpServer::Request& request) {
        {
            std::lock_guard lock(outLock);
            context.out << "GET " << request.path << (request.query.empty() ? "" : "?") << request.query
                        << std::endl;
        }
        return Answer(options, package, packageUrl, request.path);
    };
    // Before the server's threads start: they must not take the stop for themselves.
    plat::StopSignals stop;
    plat::LoopbackHttpServer server;
    std::string error;
    {
        std::lock_guard lock(outLock);
        if (!server.Start(handler, static_cast<uint16_t>(options.port), &error))
            return context.Fail(error);
        packageUrl = plat::WideToUtf8(server.Url()) + kPackagePath;
    }
    // The package mode serves the whole path: the program is pointed at it for as long as it runs.
    std::optional<UpdateHostSetting> setting;
    if (options.version)
        setting.emplace(server.Url());
    {
        std::lock_guard lock(outLock);
        context.out << "serving " << plat::WideToUtf8(server.Url()) << kVersionPath << std::endl;
        if (setting && setting->IsSet())
            context.out << "update_server is " << plat::WideToUtf8(server.Url()) << " until stopped"
                        << std::endl;
    }
    stop.Wait();
    server.Stop();
    return kExitOk;
}

} // namespace

void AddUpdateServerCommand(DeviceTool& tool) {
    tool.AddCommand({"update-server",
                     "serve the version check and an update package on 127.0.0.1 until stopped", kUsage,
                     runUpdateServer});
}

} // namespace tvx::device
