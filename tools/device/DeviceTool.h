// The device tool's dispatcher: a table of commands, each added by its command group, and the rules
// every command shares (--help, unknown commands, exit codes). "show" collects sections from groups.
#pragma once

#include "tools/device/DeviceCommand.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tvx::device {

class DeviceTool {
public:
    using ShowSection = std::function<void(CommandContext&)>;

    // Adds every command group of the tool.
    static DeviceTool WithAllCommands();

    void AddCommand(DeviceCommand command);
    // A part of the "show" summary, printed in the order added.
    void AddShowSection(ShowSection section);
    const std::vector<ShowSection>& ShowSections() const { return m_showSections; }

    // Runs argv (without the program name) and returns the exit code.
    int Run(const std::vector<std::string>& argv, std::istream& in, std::ostream& out,
            std::ostream& err) const;

private:
    const DeviceCommand* Find(const std::string& name) const;
    void PrintOverview(std::ostream& out) const;

    std::vector<DeviceCommand> m_commands;
    std::vector<ShowSection> m_showSections;
};

} // namespace tvx::device
