// CXmlImportReader: turns a loaded XML data file into the records it describes and checks every value
// first, so that a file with one bad value is refused whole, naming where in the file the value is.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/StrAction.h"
#include "data/StrPeriod.h"
#include "data/StrPlace.h"
#include "data/XmlDataNames.h"
#include "platform/xml/XmlAttributeSet.h"

class CDB;

namespace plat::xml {
class XmlNode;
}

// A "schedule" element: the period (its place and Id still to come) and its actions in file order.
struct CXmlImportPeriod {
    CStrPeriod period;
    std::vector<CStrAction> actions;
};

// A "place" element with what it holds. The default place (id 0) is updated, any other one inserted.
struct CXmlImportPlace {
    CStrPlace place;
    bool isDefault = false;
    std::vector<int> cells;
    std::vector<int> lacs;
    std::vector<CXmlImportPeriod> periods;
};

// Where an element is in the file, as a reader of it counts ("place 3, schedule 2"): put into words only
// for an error text, as nearly every element reads without one.
struct CXmlImportWhere {
    const CXmlImportWhere* parent = nullptr;
    const wchar_t* name = nullptr;
    int index = 0;

    std::wstring Text() const;
};

class CXmlImportReader {
public:
    // The cells and LACs the tables hold already: the file may not bring them again.
    explicit CXmlImportReader(CDB& db);
    // For a file that replaces the tables: only a cell or LAC the file brings twice is refused.
    CXmlImportReader() = default;

    // Every place of the document element, in file order. Throws CExceptionDB at the first bad value.
    std::vector<CXmlImportPlace> Read(const plat::xml::XmlNode& root);
    // The same a batch of `batchSize` places at a time, each given to `take` once read (it may move them
    // out). Only the last batch is shorter; a file without places gives one empty batch.
    void Read(const plat::xml::XmlNode& root, std::size_t batchSize,
              const std::function<void(std::vector<CXmlImportPlace>&)>& take);

private:
    static std::vector<std::wstring_view> ActionNames();
    void ReadPlace(const plat::xml::XmlNode& element, const CXmlImportWhere& where,
                   std::vector<CXmlImportPlace>& places);
    int ReadLocation(const plat::xml::XmlNode& element, const CXmlImportWhere& where, std::set<int>& taken);
    CXmlImportPeriod ReadPeriod(const plat::xml::XmlNode& element, const CXmlImportWhere& where);
    // Fills `action`, cleared at the import's time.
    void ReadAction(const plat::xml::XmlNode& element, const CXmlImportWhere& where, CStrAction& action);

    // Each element kind's attributes, in the order the export writes them.
    enum PlaceAttribute : std::size_t { kPlaceId, kPlaceName, kPlaceDescription, kPlaceImage };
    enum LocationAttribute : std::size_t { kLocationId };
    enum PeriodAttribute : std::size_t {
        kPeriodName,
        kPeriodBeginHour,
        kPeriodBeginMinute,
        kPeriodEndHour,
        kPeriodEndMinute
    };
    // Three numbers, three texts, then the three times' parts operand by operand.
    enum ActionAttribute : std::size_t {
        kActionId,
        kActionType,
        kActionIntOps,
        kActionTextOps = kActionIntOps + 3,
        kActionTimes = kActionTextOps + 3
    };

    plat::xml::XmlAttributeSet m_place{XmlDataNames::kId, XmlDataNames::kName, XmlDataNames::kDescription,
                                       XmlDataNames::kImage};
    plat::xml::XmlAttributeSet m_location{XmlDataNames::kId};
    plat::xml::XmlAttributeSet m_period{XmlDataNames::kName, XmlDataNames::kBeginHour,
                                        XmlDataNames::kBeginMinute, XmlDataNames::kEndHour,
                                        XmlDataNames::kEndMinute};
    plat::xml::XmlAttributeSet m_action{ActionNames()};
    std::set<int> m_cells; // held by the table or met earlier in the file
    std::set<int> m_lacs;
    plat::SystemTime m_importTime; // the time an absent part of an action's time takes
};
