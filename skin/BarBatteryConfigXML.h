// CBarBatteryConfigXML: the battery bar's skin values: those of every bar plus the icon shown on battery
// and the one shown on external power.
#pragma once

#include "skin/BarConfigXML.h"
#include "skin/SkinImage.h"

class CBarBatteryConfigXML : public CBarConfigXML {
public:
    using CBarConfigXML::GetConfigFromXML;
    // Images "AC" and "battery" of the kept element.
    void GetConfigFromXML() override;

    const CSkinImage& GetACImage() const { return m_acImage; }
    const CSkinImage& GetBatteryImage() const { return m_batteryImage; }

private:
    CSkinImage m_acImage;
    CSkinImage m_batteryImage;
};
