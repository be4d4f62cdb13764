// CXmlDataFile: export of the places cache with everything below each place, and the import that reads and
// checks the whole file, then inserts what it found in one transaction of the volume.
#include "data/XmlDataFile.h"

#include "data/DB.h"
#include "data/TableActions.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "data/XmlDataNames.h"
#include "data/XmlImportBatches.h"
#include "data/XmlImportReader.h"
#include "foundation/AppHooks.h"
#include "foundation/ExceptionDB.h"
#include "platform/core/Text.h"
#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

using namespace XmlDataNames;

namespace {

// The writers below fill new elements only, so each attribute is appended without a look for an old one.
void ExportAction(const CStrAction& action, plat::xml::XmlNode& element) {
    element.appendAttribute(kId, action.GetId());
    element.appendAttribute(kType, action.GetType());
    const int intOps[] = {action.GetIntOp1(), action.GetIntOp2(), action.GetIntOp3()};
    for (int i = 0; i < 3; ++i) {
        element.appendAttribute(kIntOps[i], intOps[i]);
    }
    const std::wstring* textOps[] = {&action.GetSzOp1(), &action.GetSzOp2(), &action.GetSzOp3()};
    for (int i = 0; i < 3; ++i) {
        element.appendAttribute(kTextOps[i], *textOps[i]);
    }
    plat::SystemTime times[] = {action.GetStOp1(), action.GetStOp2(), action.GetStOp3()};
    for (int operand = 0; operand < kTimeOperands; ++operand) {
        for (int part = 0; part < kTimePartCount; ++part) {
            element.appendAttribute(TimeAttribute(operand + 1, part),
                                    static_cast<std::int64_t>(TimePart(times[operand], part)));
        }
    }
}

void ExportPeriod(const CStrPeriod& period, plat::xml::XmlNode& schedule) {
    schedule.appendAttribute(kName, period.GetName());
    schedule.appendAttribute(kBeginHour, static_cast<std::int64_t>(period.GetBegin().hour));
    schedule.appendAttribute(kBeginMinute, static_cast<std::int64_t>(period.GetBegin().minute));
    schedule.appendAttribute(kEndHour, static_cast<std::int64_t>(period.GetEnd().hour));
    schedule.appendAttribute(kEndMinute, static_cast<std::int64_t>(period.GetEnd().minute));
}

// Every row below the places, read once and grouped by owner in the tables' own order, so that an export
// walks each table once instead of once per place and per period.
class ExportRows {
public:
    // The groups point into the row vectors, so the vectors have to be complete before the first
    // Group call.
    explicit ExportRows(CDB& db)
        : m_cells(db.GetCells()->CopyAllRecords()), m_lacs(db.GetLACs()->CopyAllRecords()),
          m_periods(db.GetPeriods()->CopyAllRecords()), m_actions(db.GetActions()->CopyAllRecords()) {
        Group(m_cells, m_cellsOf, [](const CStrCell& row) { return row.GetPlace(); });
        Group(m_lacs, m_lacsOf, [](const CStrLAC& row) { return row.GetPlace(); });
        Group(m_periods, m_periodsOf, [](const CStrPeriod& row) { return row.GetIdPlace(); });
        Group(m_actions, m_actionsOf, [](const CStrAction& row) { return row.GetIdPeriod(); });
    }

    void WritePlaceChildren(int placeId, plat::xml::XmlNode& element) const {
        for (const CStrCell* cell : Of(m_cellsOf, placeId)) {
            element.appendChild(kCell).appendAttribute(kId, cell->GetValue());
        }
        for (const CStrLAC* lac : Of(m_lacsOf, placeId)) {
            element.appendChild(kLac).appendAttribute(kId, lac->GetValue());
        }
        for (const CStrPeriod* period : Of(m_periodsOf, placeId)) {
            plat::xml::XmlNode schedule = element.appendChild(kSchedule);
            ExportPeriod(*period, schedule);
            for (const CStrAction* action : Of(m_actionsOf, period->GetKey())) {
                plat::xml::XmlNode child = schedule.appendChild(kAction);
                ExportAction(*action, child);
            }
        }
    }

private:
    template <class Record> using Groups = std::unordered_map<int, std::vector<const Record*>>;

    // Appends in row order, so each owner's list keeps the order of the table copy. It stores
    // addresses: the rows passed in must outlive the groups and must not move.
    template <class Record, class Owner>
    static void Group(const std::vector<Record>& rows, Groups<Record>& groups, Owner owner) {
        for (const Record& row : rows) {
            groups[owner(row)].push_back(&row);
        }
    }

    // An owner without rows is normal and gives the shared empty list. That list is static so that
    // the returned reference stays valid, and find is used because a lookup must not add a group.
    template <class Record>
    static const std::vector<const Record*>& Of(const Groups<Record>& groups, int owner) {
        static const std::vector<const Record*> kNone;
        const auto found = groups.find(owner);
        return found != groups.end() ? found->second : kNone;
    }

    // Const because the groups below hold pointers to these elements; adding or removing a row
    // would leave them dangling.
    const std::vector<CStrCell> m_cells;
    const std::vector<CStrLAC> m_lacs;
    const std::vector<CStrPeriod> m_periods;
    const std::vector<CStrAction> m_actions;
    Groups<CStrCell> m_cellsOf;
    Groups<CStrLAC> m_lacsOf;
    Groups<CStrPeriod> m_periodsOf;
    Groups<CStrAction> m_actionsOf;
};

} // namespace

CXmlDataFile::CXmlDataFile(CDB& db, std::filesystem::path file) : m_db(db), m_file(std::move(file)) {}

namespace {

template <class Record> std::vector<CStrBase*> Pointers(std::vector<Record>& records) {
    std::vector<CStrBase*> pointers;
    pointers.reserve(records.size());
    for (Record& record : records) {
        pointers.push_back(&record);
    }
    return pointers;
}

// The reading rule for wide text and for ASCII text alike.
template <class Char> std::optional<int> ParseDecimal(std::basic_string_view<Char> text) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated negative, so that the smallest int reads without overflow on the way.
    std::int64_t value = 0;
    constexpr std::int64_t kLowest = std::numeric_limits<int>::min();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 - (text[i] - '0');
        if (value < kLowest) {
            return std::nullopt;
        }
    }
    if (!negative && -value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(negative ? value : -value);
}

} // namespace

std::optional<int> CXmlDataFile::ParseNumber(const std::wstring& text) {
    return ParseDecimal(std::wstring_view(text));
}

std::optional<int> CXmlDataFile::ParseNumber(std::string_view utf8) {
    // Nearly every number of a file is a few digits: read those straight.
    constexpr std::size_t kSafeDigits = 9; // no 9-digit number overflows an int
    if (!utf8.empty() && utf8.size() <= kSafeDigits) {
        int value = 0;
        std::size_t i = 0;
        for (; i < utf8.size() && utf8[i] >= '0' && utf8[i] <= '9'; ++i) {
            value = value * 10 + (utf8[i] - '0');
        }
        if (i == utf8.size()) {
            return value;
        }
    }
    // Only the blanks before the number can lie beyond ASCII (a wide blank): the reading stops at the first
    // byte that is no digit. Such text is read as the wide text it is.
    const auto first =
        std::find_if(utf8.begin(), utf8.end(), [](char c) { return c != ' ' && (c < '\t' || c > '\r'); });
    const bool wideBlank = first != utf8.end() && (*first & 0x80) != 0;
    return wideBlank ? ParseNumber(plat::Utf8ToWide(utf8)) : ParseDecimal(utf8);
}

bool CXmlDataFile::Export() {
    std::lock_guard guard(m_db.GetLock());
    const ExportRows rows(m_db);
    plat::xml::XmlDocument document;
    plat::xml::XmlNode root = document.createDocumentElement(kRoot);
    for (const CStrPlace& place : m_db.GetPlaces()->CopyAllRecords()) {
        plat::xml::XmlNode element = root.appendChild(kPlace);
        // The attributes CStrPlace::ExportXML writes, with the rows below it from the one reading above.
        element.appendAttribute(kName, place.GetName());
        element.appendAttribute(kDescription, place.GetDescription());
        element.appendAttribute(kImage, place.GetImage());
        element.appendAttribute(kId, place.GetKey());
        rows.WritePlaceChildren(place.GetKey(), element);
    }
    return document.save(m_file);
}

// Copies all four child tables even for a single place, which is why Export builds ExportRows once
// instead of calling this in its loop.
void CXmlDataFile::ExportPlaceChildren(CDB& db, const CStrPlace& place, plat::xml::XmlNode& element) {
    std::lock_guard guard(db.GetLock());
    ExportRows(db).WritePlaceChildren(place.GetKey(), element);
}

plat::xml::XmlDocument CXmlDataFile::Load() const {
    plat::xml::XmlDocument document;
    const plat::xml::XmlParseResult loaded = document.load(m_file);
    if (!loaded) {
        throw CExceptionDB(L"Error reading %s: %s", m_file.wstring(), loaded.message());
    }
    return document;
}

void CXmlDataFile::Import() {
    std::lock_guard guard(m_db.GetLock());
    CXmlImportReader reader(m_db);
    const plat::xml::XmlDocument document = Load();
    m_db.RunInTransaction([&] {
        // Each batch is written while the next ones are read and checked; a bad value further on rolls
        // back what was written before it.
        CXmlImportBatches batches(reader, document.documentElement(), kImportBatchPlaces);
        std::vector<CXmlImportPlace> batch;
        while (batches.Next(batch)) {
            Store(batch);
        }
    });
}

void CXmlDataFile::Replace() {
    std::lock_guard guard(m_db.GetLock());
    CXmlImportReader reader;
    std::vector<CXmlImportPlace> places = reader.Read(Load().documentElement());
    const bool hasDefault = std::any_of(places.begin(), places.end(),
                                        [](const CXmlImportPlace& place) { return place.isDefault; });
    // The default place first, so that it gets id 0 before any other place takes a key.
    std::stable_partition(places.begin(), places.end(),
                          [](const CXmlImportPlace& place) { return place.isDefault; });
    m_db.RunInTransaction([&] {
        // Row by row inside the one transaction: a failure anywhere rolls the deletes back too.
        m_db.DeleteAll();
        if (!hasDefault) {
            CStrPlace unknown(AppHooks::GetText(L"UNKNOWN"), AppHooks::GetText(L"DEFAULT PLACE"),
                              CTablePlaces::kDefaultImage, CStrPlace::kDefaultPlaceId);
            StoreDefaultPlace(unknown);
        }
        Store(places);
    });
}

// The rows of the places given are written a table at a time: the places first for the keys their rows name,
// then their cells, LACs and periods, then the periods' actions. Every table numbers its new rows in file
// order, as a row-by-row walk of the file would, whether the places come at once or in batches.
void CXmlDataFile::Store(std::vector<CXmlImportPlace>& places) {
    std::vector<CStrBase*> newPlaces;
    for (CXmlImportPlace& imported : places) {
        if (imported.isDefault) {
            StoreDefaultPlace(imported.place);
        } else {
            newPlaces.push_back(&imported.place);
        }
    }
    m_db.GetPlaces()->InsertAll(newPlaces);
    std::vector<CStrCell> cells;
    std::vector<CStrLAC> lacs;
    std::vector<CStrBase*> periods;
    for (CXmlImportPlace& imported : places) {
        const int placeId = imported.place.GetKey();
        for (int value : imported.cells) {
            cells.emplace_back().SetValue(value);
            cells.back().SetPlace(placeId);
        }
        for (int value : imported.lacs) {
            lacs.emplace_back().SetValue(value);
            lacs.back().SetPlace(placeId);
        }
        for (CXmlImportPeriod& period : imported.periods) {
            period.period.SetIdPlace(placeId);
            periods.push_back(&period.period);
        }
    }
    m_db.GetCells()->InsertAll(Pointers(cells));
    m_db.GetLACs()->InsertAll(Pointers(lacs));
    m_db.GetPeriods()->InsertAll(periods);
    std::vector<CStrBase*> actions;
    for (CXmlImportPlace& imported : places) {
        for (CXmlImportPeriod& period : imported.periods) {
            for (CStrAction& action : period.actions) {
                action.SetIdPeriod(period.period.GetKey());
                actions.push_back(&action);
            }
        }
    }
    m_db.GetActions()->InsertAll(actions);
}

void CXmlDataFile::StoreDefaultPlace(CStrPlace& place) {
    place.SetKey(CStrPlace::kDefaultPlaceId);
    CStrPlace existing;
    existing.SetKey(CStrPlace::kDefaultPlaceId);
    // Emptied tables have no default place: bring it back rather than leave its rows under no place.
    if (m_db.GetPlaces()->FindAndFill(existing)) {
        m_db.GetPlaces()->Update(place);
    } else {
        m_db.GetPlaces()->Insert(place);
    }
}
