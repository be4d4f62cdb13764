// The device tool's command groups, each in its own file. A new group adds its function here and a
// line in DeviceTool::WithAllCommands.
#pragma once

namespace tvx::device {

class DeviceTool;

void AddShowCommand(DeviceTool& tool);
void AddRegistryCommands(DeviceTool& tool);
void AddNotificationCommands(DeviceTool& tool);
void AddPhoneCommands(DeviceTool& tool);
void AddSoundCommands(DeviceTool& tool);
void AddDeviceStateCommands(DeviceTool& tool);
void AddResetCommand(DeviceTool& tool);
void AddActionCommands(DeviceTool& tool);
void AddPluginCommands(DeviceTool& tool);
void AddScreenshotCommand(DeviceTool& tool);
void AddMessagingCommands(DeviceTool& tool);
void AddPlacesCommands(DeviceTool& tool);
void AddInputCommands(DeviceTool& tool);
void AddFilesCommand(DeviceTool& tool);
void AddWirelessCommands(DeviceTool& tool);
void AddSoundsCommand(DeviceTool& tool);
void AddConnectionsCommands(DeviceTool& tool);
void AddUpdateServerCommand(DeviceTool& tool);

} // namespace tvx::device
