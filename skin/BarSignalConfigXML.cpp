// CBarSignalConfigXML: the signal bar's own icon, read from the bar element its base kept.
#include "skin/BarSignalConfigXML.h"

void CBarSignalConfigXML::GetConfigFromXML() {
    ReadImageById(m_signalImage, L"signal");
}
