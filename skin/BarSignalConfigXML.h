// CBarSignalConfigXML: the signal bar's skin values: those of every bar plus the signal icon.
#pragma once

#include "skin/BarConfigXML.h"
#include "skin/SkinImage.h"

class CBarSignalConfigXML : public CBarConfigXML {
public:
    using CBarConfigXML::GetConfigFromXML;
    // Image "signal" of the kept element.
    void GetConfigFromXML() override;

    const CSkinImage& GetSignalImage() const { return m_signalImage; }

private:
    CSkinImage m_signalImage;
};
