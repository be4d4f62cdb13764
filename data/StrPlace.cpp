// CStrPlace: clearing, trace form and the place's own attributes in the XML data file.
// Attribute names are the data file's vocabulary and must not change.
#include "data/StrPlace.h"

#include "data/DB.h"
#include "data/XmlDataFile.h"
#include "platform/core/Format.h"
#include "platform/xml/XmlNode.h"

CStrPlace::CStrPlace() = default;

CStrPlace::CStrPlace(std::wstring name, std::wstring description, std::wstring image, int id)
    : m_name(std::move(name)), m_description(std::move(description)), m_image(std::move(image)), m_id(id) {}

std::wstring CStrPlace::ToString() const {
    return plat::FormatN(kMaxTraceChars, L"CStrPlace:[%d,%d,%s,%s,%s]", GetOid(), m_id, m_name, m_description,
                         m_image);
}

void CStrPlace::Clear() {
    m_id = kNoId;
    SetOid(0);
    m_name.clear();
    m_description.clear();
    m_image.clear();
}

void CStrPlace::ExportXML(plat::xml::XmlNode& element) const {
    element.setAttribute(L"name", m_name);
    element.setAttribute(L"description", m_description);
    element.setAttribute(L"image", m_image);
    element.setAttribute(L"id", m_id);
    if (CDB* db = CDB::GetInstance()) {
        CXmlDataFile::ExportPlaceChildren(*db, *this, element);
    }
}
