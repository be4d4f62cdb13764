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
#include "data/XmlImportReader.h"
#include "foundation/ExceptionDB.h"
#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <limits>
#include <optional>

using namespace XmlDataNames;

namespace {

void ExportAction(const CStrAction& action, plat::xml::XmlNode& element) {
    element.setAttribute(kId, action.GetId());
    element.setAttribute(kType, action.GetType());
    const int intOps[] = {action.GetIntOp1(), action.GetIntOp2(), action.GetIntOp3()};
    for (int i = 0; i < 3; ++i) {
        element.setAttribute(kIntOps[i], intOps[i]);
    }
    const std::wstring* textOps[] = {&action.GetSzOp1(), &action.GetSzOp2(), &action.GetSzOp3()};
    for (int i = 0; i < 3; ++i) {
        element.setAttribute(kTextOps[i], *textOps[i]);
    }
    plat::SystemTime times[] = {action.GetStOp1(), action.GetStOp2(), action.GetStOp3()};
    for (int operand = 0; operand < kTimeOperands; ++operand) {
        for (int part = 0; part < kTimePartCount; ++part) {
            element.setAttribute(TimeAttribute(operand + 1, kTimeParts[part]),
                                 static_cast<std::int64_t>(TimePart(times[operand], part)));
        }
    }
}

} // namespace

CXmlDataFile::CXmlDataFile(CDB& db, std::filesystem::path file) : m_db(db), m_file(std::move(file)) {}

std::optional<int> CXmlDataFile::ParseNumber(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    // Accumulated negative, so that the smallest int reads without overflow on the way.
    std::int64_t value = 0;
    constexpr std::int64_t kLowest = std::numeric_limits<int>::min();
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 - (text[i] - L'0');
        if (value < kLowest) {
            return std::nullopt;
        }
    }
    if (!negative && -value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(negative ? value : -value);
}

bool CXmlDataFile::Export() {
    std::lock_guard guard(m_db.GetLock());
    plat::xml::XmlDocument document;
    plat::xml::XmlNode root = document.createDocumentElement(kRoot);
    for (const CStrPlace& place : m_db.GetPlaces()->CopyAllRecords()) {
        plat::xml::XmlNode element = root.appendChild(kPlace);
        place.ExportXML(element);
    }
    return document.save(m_file);
}

void CXmlDataFile::ExportPlaceChildren(CDB& db, const CStrPlace& place, plat::xml::XmlNode& element) {
    std::vector<CStrCell> cells;
    db.GetCells()->GetAllRecordsForPlace(cells, place.GetKey());
    for (const CStrCell& cell : cells) {
        element.appendChild(kCell).setAttribute(kId, cell.GetValue());
    }
    std::vector<CStrLAC> lacs;
    db.GetLACs()->GetAllRecordsForPlace(lacs, place.GetKey());
    for (const CStrLAC& lac : lacs) {
        element.appendChild(kLac).setAttribute(kId, lac.GetValue());
    }
    std::vector<CStrPeriod> periods;
    db.GetPeriods()->GetAllRecordsForPlace(periods, place.GetKey());
    for (const CStrPeriod& period : periods) {
        plat::xml::XmlNode schedule = element.appendChild(kSchedule);
        schedule.setAttribute(kName, period.GetName());
        schedule.setAttribute(kBeginHour, static_cast<std::int64_t>(period.GetBegin().hour));
        schedule.setAttribute(kBeginMinute, static_cast<std::int64_t>(period.GetBegin().minute));
        schedule.setAttribute(kEndHour, static_cast<std::int64_t>(period.GetEnd().hour));
        schedule.setAttribute(kEndMinute, static_cast<std::int64_t>(period.GetEnd().minute));
        std::vector<CStrAction> actions;
        db.GetActions()->GetAllRecordsForPeriod(actions, period.GetKey());
        for (const CStrAction& action : actions) {
            plat::xml::XmlNode child = schedule.appendChild(kAction);
            ExportAction(action, child);
        }
    }
}

void CXmlDataFile::Import() {
    std::lock_guard guard(m_db.GetLock());
    plat::xml::XmlDocument document;
    const plat::xml::XmlParseResult loaded = document.load(m_file);
    if (!loaded) {
        throw CExceptionDB(L"Error reading %s: %s", m_file.wstring(), loaded.message());
    }
    std::vector<CXmlImportPlace> places = CXmlImportReader(m_db).Read(document.documentElement());
    m_db.RunInTransaction([&] { Store(places); });
}

void CXmlDataFile::Store(std::vector<CXmlImportPlace>& places) {
    for (CXmlImportPlace& imported : places) {
        StorePlace(imported);
    }
}

void CXmlDataFile::StorePlace(CXmlImportPlace& imported) {
    CStrPlace& place = imported.place;
    if (!imported.isDefault) {
        m_db.GetPlaces()->Insert(place);
    } else {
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
    for (int value : imported.cells) {
        CStrCell cell;
        cell.SetValue(value);
        cell.SetPlace(place.GetKey());
        m_db.GetCells()->Insert(cell);
    }
    for (int value : imported.lacs) {
        CStrLAC lac;
        lac.SetValue(value);
        lac.SetPlace(place.GetKey());
        m_db.GetLACs()->Insert(lac);
    }
    for (CXmlImportPeriod& period : imported.periods) {
        period.period.SetIdPlace(place.GetKey());
        m_db.GetPeriods()->Insert(period.period);
        for (CStrAction& action : period.actions) {
            action.SetIdPeriod(period.period.GetKey());
            m_db.GetActions()->Insert(action);
        }
    }
}
