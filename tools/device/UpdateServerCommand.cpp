// "update-server [--port N] [--status CODE] [--stall] REPLY": a stand-in for the update server on
// 127.0.0.1, for trying the version check by hand; it prints every request it gets until it is stopped.
#include "tools/device/CommandGroups.h"
#include "tools/device/DeviceTool.h"
#include "tools/device/Numbers.h"

#include "platform/core/Event.h"
#include "platform/core/Text.h"
#include "platform/http/loopback/LoopbackHttpServer.h"

#include <mutex>
#include <optional>
#include <ostream>

namespace tvx::device {

namespace {

constexpr const char* kUsage =
    "usage: tavrenolix-device update-server [--port N] [--status CODE] [--stall] REPLY\n"
    "Serves REPLY followed by \"\\r\\n\" at /Tavrenolix/tavrenolix on 127.0.0.1:N (8080 by default; 0 takes\n"
    "a free port), with the status CODE (200 by default), and prints each request's path and query until\n"
    "it is stopped. With --stall it accepts every request and never answers. Other paths get 404.\n";

constexpr const char* kVersionPath = "/Tavrenolix/tavrenolix";
constexpr int kDefaultPort = 8080;

struct ServerOptions {
    int port = kDefaultPort;
    int status = 200;
    bool stall = false;
    std::optional<std::string> reply;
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
        } else if (arg.starts_with("--")) {
            return "unknown option " + arg;
        } else if (options.reply) {
            return "update-server takes one REPLY";
        } else {
            options.reply = arg;
        }
    }
    if (!options.reply)
        return "update-server takes the REPLY to serve";
    return std::nullopt;
}

int runUpdateServer(CommandContext& context) {
    ServerOptions options;
    if (const auto error = ParseOptions(context.args, options))
        return context.UsageError(*error, kUsage);
    std::mutex outLock;
    const auto handler = [&](const plat::LoopbackHttpServer::Request& request) {
        {
            std::lock_guard lock(outLock);
            context.out << "GET " << request.path << (request.query.empty() ? "" : "?") << request.query
                        << std::endl;
        }
        plat::LoopbackHttpServer::Reply reply;
        if (options.stall) {
            reply.stall = true;
        } else if (request.path != kVersionPath) {
            reply.status = 404;
        } else {
            reply.status = options.status;
            reply.body = *options.reply + "\r\n";
        }
        return reply;
    };
    plat::LoopbackHttpServer server;
    std::string error;
    if (!server.Start(handler, static_cast<uint16_t>(options.port), &error))
        return context.Fail(error);
    {
        std::lock_guard lock(outLock);
        context.out << "serving " << plat::WideToUtf8(server.Url()) << kVersionPath << std::endl;
    }
    // Until the process is stopped.
    plat::Event never(true, false);
    never.Wait();
    return kExitOk;
}

} // namespace

void AddUpdateServerCommand(DeviceTool& tool) {
    tool.AddCommand(
        {"update-server", "serve a version-check reply on 127.0.0.1 until stopped", kUsage, runUpdateServer});
}

} // namespace tvx::device
