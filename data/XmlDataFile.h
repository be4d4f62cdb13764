// CXmlDataFile: the XML data file that carries every place with its cells, LACs, periods and actions out of
// the database and back in. Relations are carried by nesting; the only id the import trusts is place 0.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CDB;
class CStrPlace;
struct CXmlImportPlace;

namespace plat::xml {
class XmlDocument;
class XmlNode;
} // namespace plat::xml

class CXmlDataFile {
public:
    // Where the file lives on the phone.
    static constexpr const wchar_t* kPhonePath = L"\\Tavrenolix.xml";

    CXmlDataFile(CDB& db, std::filesystem::path file);

    // Writes every place; true when the file was saved (a failed save leaves the old file as it was).
    bool Export();
    // Adds what the file holds to the tables (it deletes nothing). The file is read and checked while it is
    // written, all in one transaction, so a file that cannot be loaded, holds a bad value or a cell or LAC
    // the tables have already changes nothing: it throws CExceptionDB naming the place.
    void Import();
    // Puts the file's places in the place of every row the tables hold, all or nothing: the whole file is
    // read and checked first (only a cell or LAC it brings twice is refused), then one transaction deletes
    // every row, writes the file's and brings the default place back when the file has none. Throws
    // CExceptionDB naming the problem, the tables unchanged.
    void Replace();

    // Appends to a "place" element the place's cells, LACs and periods with their actions.
    static void ExportPlaceChildren(CDB& db, const CStrPlace& place, plat::xml::XmlNode& element);
    // Decimal as the file writes it, read leniently: leading blanks, a sign, the leading digits; none gives
    // 0. Nullopt for a number beyond 32 bits.
    static std::optional<int> ParseNumber(const std::wstring& text);
    // The same from UTF-8 text.
    static std::optional<int> ParseNumber(std::string_view utf8);

private:
    // Places handed from the reading to the writing at a time: enough rows for full insert statements,
    // few enough that the writing starts soon after the reading.
    static constexpr std::size_t kImportBatchPlaces = 64;

    plat::xml::XmlDocument Load() const;
    void Store(std::vector<CXmlImportPlace>& places);
    void StoreDefaultPlace(CStrPlace& place);

    CDB& m_db;
    std::filesystem::path m_file;
};
