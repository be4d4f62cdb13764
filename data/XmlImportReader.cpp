// CXmlImportReader: the reading rules of the data file (lenient decimals, absent attributes keep the
// record's cleared values) and the checks that refuse a file before any row of it is written.
#include "data/XmlImportReader.h"

#include "data/DB.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "data/TablePlaces.h"
#include "data/XmlDataFile.h"
#include "data/XmlDataNames.h"
#include "foundation/ExceptionDB.h"
#include "platform/core/Clock.h"
#include "platform/xml/XmlNode.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

using namespace XmlDataNames;

namespace {

constexpr int kLastHour = 23;
constexpr int kLastMinute = 59;
constexpr int kMaskDigits = 8;
constexpr int kLargestTimePart = 0xFFFF;
constexpr int kAbsent = -1;              // below every range that Ranged checks here
constexpr std::size_t kQuotedChars = 24; // enough of a bad value to recognise it in the file

[[noreturn]] void Refuse(const CXmlImportWhere& where, const std::wstring& problem) {
    throw CExceptionDB(L"%s: %s", where.Text(), problem);
}

std::wstring Quoted(const std::wstring& attribute, const std::wstring& text) {
    const std::wstring shown = text.size() > kQuotedChars ? text.substr(0, kQuotedChars) + L"..." : text;
    return L"\"" + attribute + L"\" is \"" + shown + L"\"";
}

// The value of `attributes` at `index` as its quoted name and text, for an error text.
std::wstring Quoted(const plat::xml::XmlAttributeSet& attributes, std::size_t index) {
    return Quoted(attributes.name(index), attributes.wide(index).value_or(L""));
}

// The attribute read as the file's decimals, absent as nullopt; a number beyond 32 bits refuses the file.
std::optional<int> Number(const plat::xml::XmlAttributeSet& attributes, std::size_t index,
                          const CXmlImportWhere& where) {
    // Read in the parser's UTF-8: most attributes are numbers, and no wide copy of them is needed.
    const std::optional<std::string_view> text = attributes.utf8(index);
    if (!text) {
        return std::nullopt;
    }
    const std::optional<int> value = CXmlDataFile::ParseNumber(*text);
    if (!value) {
        Refuse(where, Quoted(attributes, index) + L", too large a number");
    }
    return value;
}

// An attribute that must lie in [low, high]; absent gives `absent`.
int Ranged(const plat::xml::XmlAttributeSet& attributes, std::size_t index, const CXmlImportWhere& where,
           int low, int high, int absent) {
    const std::optional<int> value = Number(attributes, index, where);
    if (!value) {
        return absent;
    }
    if (*value < low || *value > high) {
        Refuse(where, Quoted(attributes, index) + L", not " + std::to_wstring(low) + L" to " +
                          std::to_wstring(high));
    }
    return *value;
}

// The weekday mask reads as at most eight decimal digits, each 0 or 1.
bool IsWeekdayMask(int value) {
    if (value < 0) {
        return false;
    }
    int digits = 0;
    for (; value != 0; value /= 10, ++digits) {
        if (value % 10 > 1) {
            return false;
        }
    }
    return digits <= kMaskDigits;
}

} // namespace

// "place 3, schedule 2": each step the n-th element of its name in its parent.
std::wstring CXmlImportWhere::Text() const {
    std::wstring step = name + (L" " + std::to_wstring(index));
    return parent != nullptr ? parent->Text() + L", " + step : step;
}

CXmlImportReader::CXmlImportReader(CDB& db) {
    for (const CStrCell& cell : db.GetCells()->CopyAllRecords()) {
        m_cells.insert(cell.GetValue());
    }
    for (const CStrLAC& lac : db.GetLACs()->CopyAllRecords()) {
        m_lacs.insert(lac.GetValue());
    }
}

std::vector<std::wstring_view> CXmlImportReader::ActionNames() {
    std::vector<std::wstring_view> names{kId, kType};
    names.insert(names.end(), std::begin(kIntOps), std::end(kIntOps));
    names.insert(names.end(), std::begin(kTextOps), std::end(kTextOps));
    for (const auto& operand : kTimeAttributes) {
        names.insert(names.end(), std::begin(operand), std::end(operand));
    }
    return names;
}

std::vector<CXmlImportPlace> CXmlImportReader::Read(const plat::xml::XmlNode& root) {
    std::vector<CXmlImportPlace> places;
    Read(root, std::numeric_limits<std::size_t>::max(),
         [&](std::vector<CXmlImportPlace>& batch) { places = std::move(batch); });
    return places;
}

void CXmlImportReader::Read(const plat::xml::XmlNode& root, std::size_t batchSize,
                            const std::function<void(std::vector<CXmlImportPlace>&)>& take) {
    m_importTime = plat::GetLocalTime();
    const std::size_t reserved = std::min(batchSize, root.childElementCount());
    std::vector<CXmlImportPlace> batch;
    batch.reserve(reserved);
    bool anyTaken = false;
    int index = 0;
    // The root's name is not checked: any document element holds the places.
    root.forEachChildElement([&](const plat::xml::XmlNode& child) {
        if (!child.isNamed(kPlace)) {
            return;
        }
        ReadPlace(child, {nullptr, kPlace, ++index}, batch);
        if (batch.size() == batchSize) {
            take(batch);
            anyTaken = true;
            batch.clear();
            batch.reserve(reserved);
        }
    });
    if (!batch.empty() || !anyTaken) {
        take(batch);
    }
}

void CXmlImportReader::ReadPlace(const plat::xml::XmlNode& element, const CXmlImportWhere& where,
                                 std::vector<CXmlImportPlace>& places) {
    m_place.read(element);
    const std::optional<int> id = Number(m_place, kPlaceId, where);
    // A place without an id is not stored, and neither is what it holds: rows under no place would only
    // make the database check fail.
    if (!id) {
        return;
    }
    CXmlImportPlace imported;
    imported.isDefault = *id == CStrPlace::kDefaultPlaceId;
    CStrPlace& place = imported.place;
    place.Clear();
    if (auto name = m_place.wide(kPlaceName)) {
        place.SetName(name->substr(0, CTablePlaces::kMaxText));
    }
    if (auto description = m_place.wide(kPlaceDescription)) {
        place.SetDescription(description->substr(0, CTablePlaces::kMaxText));
    }
    if (auto image = m_place.wide(kPlaceImage)) {
        place.SetImage(image->substr(0, CTablePlaces::kMaxText));
    }
    int cells = 0;
    int lacs = 0;
    int schedules = 0;
    imported.periods.reserve(element.childElementCount());
    element.forEachChildElement([&](const plat::xml::XmlNode& child) {
        if (child.isNamed(kCell)) {
            imported.cells.push_back(ReadLocation(child, {&where, kCell, ++cells}, m_cells));
        } else if (child.isNamed(kLac)) {
            imported.lacs.push_back(ReadLocation(child, {&where, kLac, ++lacs}, m_lacs));
        } else if (child.isNamed(kSchedule)) {
            imported.periods.push_back(ReadPeriod(child, {&where, kSchedule, ++schedules}));
        }
    });
    places.push_back(std::move(imported));
}

int CXmlImportReader::ReadLocation(const plat::xml::XmlNode& element, const CXmlImportWhere& where,
                                   std::set<int>& taken) {
    m_location.read(element);
    const std::optional<int> value = Number(m_location, kLocationId, where);
    if (!value || *value <= 0) {
        Refuse(where, value ? Quoted(m_location, kLocationId) + L", not above 0" : L"\"id\" is missing");
    }
    // A value belongs to one place only; the table would refuse it half-way through the writing.
    if (!taken.insert(*value).second) {
        Refuse(where, Quoted(m_location, kLocationId) + L", which another place holds already");
    }
    return *value;
}

CXmlImportPeriod CXmlImportReader::ReadPeriod(const plat::xml::XmlNode& element,
                                              const CXmlImportWhere& where) {
    m_period.read(element);
    CXmlImportPeriod imported;
    CStrPeriod& period = imported.period;
    if (auto name = m_period.wide(kPeriodName)) {
        period.SetName(*name);
    }
    plat::SystemTime begin;
    plat::SystemTime end;
    begin.hour = static_cast<std::uint16_t>(Ranged(m_period, kPeriodBeginHour, where, 0, kLastHour, 0));
    begin.minute = static_cast<std::uint16_t>(Ranged(m_period, kPeriodBeginMinute, where, 0, kLastMinute, 0));
    end.hour = static_cast<std::uint16_t>(Ranged(m_period, kPeriodEndHour, where, 0, kLastHour, 0));
    end.minute = static_cast<std::uint16_t>(Ranged(m_period, kPeriodEndMinute, where, 0, kLastMinute, 0));
    period.SetBegin(begin);
    period.SetEnd(end);
    int actions = 0;
    imported.actions.reserve(element.childElementCount());
    element.forEachChildElement([&](const plat::xml::XmlNode& child) {
        if (child.isNamed(kAction)) {
            // Read in place: a record made elsewhere and moved in costs a copy of its base.
            ReadAction(child, {&where, kAction, ++actions}, imported.actions.emplace_back(m_importTime));
        }
    });
    return imported;
}

void CXmlImportReader::ReadAction(const plat::xml::XmlNode& element, const CXmlImportWhere& where,
                                  CStrAction& action) {
    m_action.read(element);
    if (auto kind = Number(m_action, kActionId, where)) {
        action.SetId(*kind);
    }
    if (auto moment = Number(m_action, kActionType, where)) {
        action.SetType(*moment);
    }
    if (auto value = Number(m_action, kActionIntOps + 0, where)) {
        action.SetIntOp1(*value);
    }
    if (auto mask = Number(m_action, kActionIntOps + 1, where)) {
        if (!IsWeekdayMask(*mask)) {
            Refuse(where, Quoted(m_action, kActionIntOps + 1) +
                              L", not a weekday mask of at most eight digits 0 or 1");
        }
        action.SetIntOp2(*mask);
    }
    if (auto value = Number(m_action, kActionIntOps + 2, where)) {
        action.SetIntOp3(*value);
    }
    if (auto text = m_action.wide(kActionTextOps + 0)) {
        action.SetSzOp1(std::move(*text));
    }
    if (auto text = m_action.wide(kActionTextOps + 1)) {
        action.SetSzOp2(std::move(*text));
    }
    if (auto text = m_action.wide(kActionTextOps + 2)) {
        action.SetSzOp3(std::move(*text));
    }
    // Absent parts keep the time of the import, which the clearing gave every operand.
    plat::SystemTime times[] = {action.GetStOp1(), action.GetStOp2(), action.GetStOp3()};
    for (int operand = 0; operand < kTimeOperands; ++operand) {
        for (int part = 0; part < kTimePartCount; ++part) {
            const std::size_t index =
                kActionTimes + static_cast<std::size_t>(operand * kTimePartCount + part);
            const int value = Ranged(m_action, index, where, 0, kLargestTimePart, kAbsent);
            if (value != kAbsent) {
                TimePart(times[operand], part) = static_cast<std::uint16_t>(value);
            }
        }
        // The store keeps times as file times: one that does not convert would come back as another.
        if (!plat::IsValidSystemTime(times[operand])) {
            Refuse(where, L"\"" + AnyTimeAttribute(operand + 1) + L"\" make no valid date and time");
        }
    }
    action.SetStOp1(times[0]);
    action.SetStOp2(times[1]);
    action.SetStOp3(times[2]);
}
