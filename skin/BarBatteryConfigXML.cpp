// CBarBatteryConfigXML: the battery bar's own icons, read from the bar element its base kept.
#include "skin/BarBatteryConfigXML.h"

void CBarBatteryConfigXML::GetConfigFromXML() {
    ReadImageById(m_acImage, L"AC");
    ReadImageById(m_batteryImage, L"battery");
}
