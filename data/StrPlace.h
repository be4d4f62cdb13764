// CStrPlace: one place (shown to the user as a profile): name, description, icon file and its ID.
// ID 0 is the default place that stands for every location no place claims; -1 means not assigned.
#pragma once

#include "data/StrBase.h"

class CStrPlace : public CStrBase {
public:
    static constexpr int kNoId = -1;
    static constexpr int kDefaultPlaceId = 0;

    CStrPlace();
    CStrPlace(std::wstring name, std::wstring description, std::wstring image, int id);

    std::wstring ToString() const override;
    void Clear() override;
    int GetKey() const override { return m_id; }
    void SetKey(int key) override { m_id = key; }
    // Fills a "place" element of the XML data file: the place's attributes, then its cells, LACs and periods.
    void ExportXML(plat::xml::XmlNode& element) const override;

    const std::wstring& GetName() const { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }
    const std::wstring& GetDescription() const { return m_description; }
    void SetDescription(const std::wstring& description) { m_description = description; }
    const std::wstring& GetImage() const { return m_image; }
    void SetImage(const std::wstring& image) { m_image = image; }

    // Places sort by name, comparing code units (case-sensitive, no locale).
    static bool LessByName(const CStrPlace& a, const CStrPlace& b) { return a.m_name < b.m_name; }

private:
    std::wstring m_name;
    std::wstring m_description;
    std::wstring m_image;
    int m_id = kNoId;
};
