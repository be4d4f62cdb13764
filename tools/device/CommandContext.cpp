// The one-line failure and usage messages every device-tool command prints on stderr.
// Both start with the tool's name, as command-line programs do, so scripts' logs say who failed.
#include "tools/device/CommandContext.h"

#include <ostream>

namespace tvx::device {

int CommandContext::Fail(const std::string& message) const {
    err << kToolName << ": " << message << "\n";
    return kExitFailure;
}

int CommandContext::UsageError(const std::string& message, const std::string& usage) const {
    err << kToolName << ": " << message << "\n" << usage;
    return kExitUsage;
}

} // namespace tvx::device
