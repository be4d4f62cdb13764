// The single-instance lock: the first copy binds the socket named after its main window class, every
// later copy connects to it instead. Binding and the recovery of a dead copy's socket are atomic.
#pragma once

#include "platform/instance/InstanceClient.h"
#include "platform/instance/InstanceServer.h"

#include <filesystem>
#include <memory>
#include <string>

namespace plat {

class SingleInstance {
public:
    struct Claim {
        std::unique_ptr<InstanceServer> server; // set when this copy is the running one
        std::unique_ptr<InstanceClient> client; // set when another copy runs
        std::string error;                      // set when neither could be had

        bool isFirst() const { return server != nullptr; }
    };

    // Claims the class's socket in the device folder (plat::DeviceFolder(), created when missing: the
    // program's entry claims before anything else touches a fresh device) or connects to its holder.
    static Claim ClaimOrConnect(const std::string& className);
    static Claim ClaimOrConnect(const std::filesystem::path& folder, const std::string& className);

    // Only connects (what FindWindow needs): null when no live copy holds the socket.
    static std::unique_ptr<InstanceClient> Connect(const std::string& className);
    static std::unique_ptr<InstanceClient> Connect(const std::filesystem::path& folder,
                                                   const std::string& className);
};

} // namespace plat
