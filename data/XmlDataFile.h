// CXmlDataFile: the XML data file that carries every place with its cells, LACs, periods and actions out of
// the database and back in. Relations are carried by nesting; the only id the import trusts is place 0.
#pragma once

#include <filesystem>
#include <string>

class CDB;
class CStrPlace;

namespace plat::xml {
class XmlNode;
}

class CXmlDataFile {
public:
    // Where the file lives on the phone.
    static constexpr const wchar_t* kPhonePath = L"\\Tavrenolix.xml";

    CXmlDataFile(CDB& db, std::filesystem::path file);

    // Writes every place; true when the file was saved.
    bool Export();
    // Adds what the file holds to the tables (it deletes nothing). Throws CExceptionDB when the file cannot
    // be loaded and passes on the first error of a table; what was stored before stays stored.
    void Import();

    // Appends to a "place" element the place's cells, LACs and periods with their actions.
    static void ExportPlaceChildren(CDB& db, const CStrPlace& place, plat::xml::XmlNode& element);
    // Decimal as the file writes it, read leniently: leading blanks, a sign, the leading digits; none gives
    // 0.
    static int ParseNumber(const std::wstring& text);

private:
    void ImportPlace(const plat::xml::XmlNode& element);
    void ImportPeriod(const plat::xml::XmlNode& element, int placeId);
    void ImportAction(const plat::xml::XmlNode& element, int periodId);

    CDB& m_db;
    std::filesystem::path m_file;
};
