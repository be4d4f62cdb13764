// IBarConfig: what the skin reader hands a status bar's element to; the bar configurations implement it.
// The element is null when the skin has no bar of that id, and the configuration then keeps its values.
#pragma once

#include <string>

#include "platform/xml/XmlNode.h"

class IBarConfig {
public:
    virtual ~IBarConfig() = default;
    virtual void GetConfigFromXML(plat::xml::XmlNode element, const std::wstring& id) = 0;
};
