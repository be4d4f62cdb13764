// CXmlDataFile: export of the places cache with everything below each place, and the import that walks the
// file in document order and inserts what it finds. Names of elements and attributes are the file's own.
#include "data/XmlDataFile.h"

#include "data/DB.h"
#include "data/TableActions.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/ExceptionDB.h"
#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <limits>
#include <optional>

namespace {

constexpr const wchar_t* kRoot = L"Tavrenolix";
constexpr const wchar_t* kPlace = L"place";
constexpr const wchar_t* kCell = L"cell";
constexpr const wchar_t* kLac = L"lac";
constexpr const wchar_t* kSchedule = L"schedule";
constexpr const wchar_t* kAction = L"action";
constexpr const wchar_t* kId = L"id";
constexpr const wchar_t* kName = L"name";
constexpr const wchar_t* kDescription = L"description";
constexpr const wchar_t* kImage = L"image";
constexpr const wchar_t* kBeginHour = L"begin_hour";
constexpr const wchar_t* kBeginMinute = L"begin_minute";
constexpr const wchar_t* kEndHour = L"end_hour";
constexpr const wchar_t* kEndMinute = L"end_minute";
constexpr const wchar_t* kType = L"type";
constexpr const wchar_t* kIntOps[] = {L"arg_int_1", L"arg_int_2", L"arg_int_3"};
constexpr const wchar_t* kTextOps[] = {L"arg_char_1", L"arg_char_2", L"arg_char_3"};
constexpr const wchar_t* kTimeParts[] = {L"year", L"month", L"day", L"hour", L"minute", L"second"};

std::wstring TimeAttribute(int operand, const wchar_t* part) {
    return L"arg_time_" + std::to_wstring(operand) + L"_" + part;
}

// The six written parts of a time, in the file's order.
std::uint16_t* TimePart(plat::SystemTime& time, int index) {
    std::uint16_t* parts[] = {&time.year, &time.month, &time.day, &time.hour, &time.minute, &time.second};
    return parts[index];
}

std::optional<int> NumberAttribute(const plat::xml::XmlNode& element, const wchar_t* name) {
    const std::optional<std::wstring> text = element.getAttribute(name);
    if (!text) {
        return std::nullopt;
    }
    return CXmlDataFile::ParseNumber(*text);
}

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
    for (int operand = 0; operand < 3; ++operand) {
        for (int part = 0; part < 6; ++part) {
            element.setAttribute(TimeAttribute(operand + 1, kTimeParts[part]),
                                 static_cast<std::int64_t>(*TimePart(times[operand], part)));
        }
    }
}

} // namespace

CXmlDataFile::CXmlDataFile(CDB& db, std::filesystem::path file) : m_db(db), m_file(std::move(file)) {}

int CXmlDataFile::ParseNumber(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        // Saturate rather than overflow: a number beyond 32 bits is not one the export writes.
        value = std::min<std::int64_t>(value * 10 + (text[i] - L'0'), std::int64_t{1} << 32);
    }
    value = negative ? -value : value;
    value = std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return static_cast<int>(value);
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
    // The root's name is not checked: any document element holds the places.
    for (const plat::xml::XmlNode& child : document.documentElement().childElements()) {
        if (child.name() == kPlace) {
            ImportPlace(child);
        }
    }
}

void CXmlDataFile::ImportPlace(const plat::xml::XmlNode& element) {
    CStrPlace place;
    place.Clear();
    if (auto name = element.getAttribute(kName)) {
        place.SetName(*name);
    }
    if (auto description = element.getAttribute(kDescription)) {
        place.SetDescription(*description);
    }
    if (auto image = element.getAttribute(kImage)) {
        place.SetImage(*image);
    }
    const std::optional<int> id = NumberAttribute(element, kId);
    // A place without an id is not stored, and neither is what it holds: rows under no place would only
    // make the database check fail.
    if (!id) {
        return;
    }
    if (*id != CStrPlace::kDefaultPlaceId) {
        m_db.GetPlaces()->Insert(place);
    } else {
        place.SetKey(CStrPlace::kDefaultPlaceId);
        m_db.GetPlaces()->Update(place);
    }
    for (const plat::xml::XmlNode& child : element.childElements()) {
        const std::wstring name = child.name();
        if (name == kCell || name == kLac) {
            std::unique_ptr<CStrLocation> location;
            if (name == kCell) {
                location = std::make_unique<CStrCell>();
            } else {
                location = std::make_unique<CStrLAC>();
            }
            location->SetPlace(place.GetKey());
            location->SetValue(NumberAttribute(child, kId).value_or(0));
            if (name == kCell) {
                m_db.GetCells()->Insert(*location);
            } else {
                m_db.GetLACs()->Insert(*location);
            }
        } else if (name == kSchedule) {
            ImportPeriod(child, place.GetKey());
        }
    }
}

void CXmlDataFile::ImportPeriod(const plat::xml::XmlNode& element, int placeId) {
    CStrPeriod period;
    period.SetIdPlace(placeId);
    if (auto name = element.getAttribute(kName)) {
        period.SetName(*name);
    }
    plat::SystemTime begin;
    plat::SystemTime end;
    begin.hour = static_cast<std::uint16_t>(NumberAttribute(element, kBeginHour).value_or(0));
    begin.minute = static_cast<std::uint16_t>(NumberAttribute(element, kBeginMinute).value_or(0));
    end.hour = static_cast<std::uint16_t>(NumberAttribute(element, kEndHour).value_or(0));
    end.minute = static_cast<std::uint16_t>(NumberAttribute(element, kEndMinute).value_or(0));
    period.SetBegin(begin);
    period.SetEnd(end);
    m_db.GetPeriods()->Insert(period);
    for (const plat::xml::XmlNode& child : element.childElements()) {
        if (child.name() == kAction) {
            ImportAction(child, period.GetKey());
        }
    }
}

void CXmlDataFile::ImportAction(const plat::xml::XmlNode& element, int periodId) {
    CStrAction action;
    action.Clear();
    action.SetIdPeriod(periodId);
    if (auto kind = NumberAttribute(element, kId)) {
        action.SetId(*kind);
    }
    if (auto moment = NumberAttribute(element, kType)) {
        action.SetType(*moment);
    }
    if (auto value = NumberAttribute(element, kIntOps[0])) {
        action.SetIntOp1(*value);
    }
    if (auto value = NumberAttribute(element, kIntOps[1])) {
        action.SetIntOp2(*value);
    }
    if (auto value = NumberAttribute(element, kIntOps[2])) {
        action.SetIntOp3(*value);
    }
    if (auto text = element.getAttribute(kTextOps[0])) {
        action.SetSzOp1(*text);
    }
    if (auto text = element.getAttribute(kTextOps[1])) {
        action.SetSzOp2(*text);
    }
    if (auto text = element.getAttribute(kTextOps[2])) {
        action.SetSzOp3(*text);
    }
    plat::SystemTime times[] = {action.GetStOp1(), action.GetStOp2(), action.GetStOp3()};
    for (int operand = 0; operand < 3; ++operand) {
        for (int part = 0; part < 6; ++part) {
            if (auto value = NumberAttribute(element, TimeAttribute(operand + 1, kTimeParts[part]).c_str())) {
                *TimePart(times[operand], part) = static_cast<std::uint16_t>(*value);
            }
        }
    }
    action.SetStOp1(times[0]);
    action.SetStOp2(times[1]);
    action.SetStOp3(times[2]);
    m_db.GetActions()->Insert(action);
}
