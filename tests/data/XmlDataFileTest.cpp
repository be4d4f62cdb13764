// Tests of the XML data file: export then import round trip, the import's reading rules (ids, missing
// attributes, lenient numbers, foreign root), its failures, and the boxes of the database object.
#include "data/XmlDataFile.h"
#include "../foundation/TempDeviceFolder.h"
#include "data/DB.h"
#include "data/TableActions.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/AppHooks.h"
#include "foundation/ExceptionDB.h"
#include "foundation/VornUtils.h"
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace {

class XmlDataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        m_folder = std::filesystem::temp_directory_path() / ("tvx-xmldata-" + std::to_string(seed()));
        std::filesystem::create_directories(m_folder);
        AppHooks::Reset();
        VornUtils::SetBoxHook([this](const std::wstring& text, const std::wstring&, unsigned) {
            m_boxes.push_back(text);
            return VornUtils::kAnswerOk;
        });
        m_db = std::make_unique<CDB>(m_folder / "tavren.db");
        m_db->OpenDB();
    }
    void TearDown() override {
        m_db.reset();
        VornUtils::SetBoxHook(nullptr);
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path WriteFile(const std::string& text) {
        const std::filesystem::path path = m_folder / "Tavrenolix.xml";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void Import(const std::string& text) { CXmlDataFile(*m_db, WriteFile(text)).Import(); }
    // A second, empty database, as the import command leaves it.
    void StartEmptyDatabase() {
        m_db.reset();
        m_db = std::make_unique<CDB>(m_folder / "empty.db");
        m_db->OpenDB();
    }
    std::vector<CStrPlace> Places() { return m_db->GetPlaces()->CopyAllRecords(); }

    std::filesystem::path m_folder;
    std::vector<std::wstring> m_boxes;
    std::unique_ptr<CDB> m_db;
};

void Fill(CDB& db) {
    CStrPlace unknown = db.GetPlaces()->CopyAllRecords().front();
    unknown.SetName(L"Anywhere");
    db.GetPlaces()->Update(unknown);
    CStrPlace home(L"Home", L"My \"home\" & <garden>", L"home.png", CStrPlace::kNoId);
    db.GetPlaces()->Insert(home);
    for (int value : {31, -2}) {
        CStrCell cell;
        cell.SetValue(value);
        cell.SetPlace(home.GetKey());
        db.GetCells()->Insert(cell);
    }
    CStrLAC lac;
    lac.SetValue(700);
    lac.SetPlace(home.GetKey());
    db.GetLACs()->Insert(lac);
    CStrPeriod night;
    night.SetName(L"Night");
    night.SetIdPlace(home.GetKey());
    night.SetBegin({0, 0, 0, 0, 22, 30, 0, 0});
    night.SetEnd({0, 0, 0, 0, 7, 0, 0, 0});
    db.GetPeriods()->Insert(night);
    CStrAction ringer;
    ringer.SetIdPeriod(night.GetKey());
    ringer.SetId(CStrAction::kKindRinger);
    ringer.SetType(CStrAction::kMomentEnd);
    ringer.SetIntOp1(0);
    ringer.SetIntOp2(10000000);
    ringer.SetIntOp3(-5);
    ringer.SetSzOp3(L"tone \u00e9");
    ringer.SetStOp2({2023, 12, 0, 31, 23, 59, 58, 0});
    db.GetActions()->Insert(ringer);
    CStrPeriod anyDay;
    anyDay.SetName(L"Day");
    anyDay.SetIdPlace(CStrPlace::kDefaultPlaceId);
    db.GetPeriods()->Insert(anyDay);
}

TEST_F(XmlDataFileTest, ExportThenImportGivesBackEverything) {
    Fill(*m_db);
    const std::filesystem::path file = m_folder / "export.xml";
    ASSERT_TRUE(CXmlDataFile(*m_db, file).Export());
    StartEmptyDatabase();
    CXmlDataFile(*m_db, file).Import();

    const std::vector<CStrPlace> places = Places();
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].GetName(), L"Anywhere");
    EXPECT_EQ(places[0].GetKey(), 0);
    EXPECT_EQ(places[1].GetName(), L"Home");
    EXPECT_EQ(places[1].GetDescription(), L"My \"home\" & <garden>");
    EXPECT_EQ(places[1].GetImage(), L"home.png");
    const int home = places[1].GetKey();

    std::vector<CStrCell> cells;
    m_db->GetCells()->GetAllRecordsForPlace(cells, home);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].GetValue(), -2);
    EXPECT_EQ(cells[1].GetValue(), 31);
    std::vector<CStrLAC> lacs;
    m_db->GetLACs()->GetAllRecordsForPlace(lacs, home);
    ASSERT_EQ(lacs.size(), 1u);
    EXPECT_EQ(lacs[0].GetValue(), 700);

    std::vector<CStrPeriod> periods;
    m_db->GetPeriods()->GetAllRecordsForPlace(periods, home);
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(periods[0].GetName(), L"Night");
    EXPECT_EQ(periods[0].GetBegin().hour, 22);
    EXPECT_EQ(periods[0].GetBegin().minute, 30);
    EXPECT_EQ(periods[0].GetEnd().hour, 7);
    EXPECT_EQ(m_db->GetPeriods()->GetNumRecordsForPlace(0), 1);

    std::vector<CStrAction> actions;
    m_db->GetActions()->GetAllRecordsForPeriod(actions, periods[0].GetKey());
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].GetId(), CStrAction::kKindRinger);
    EXPECT_EQ(actions[0].GetType(), CStrAction::kMomentEnd);
    EXPECT_EQ(actions[0].GetIntOp1(), 0);
    EXPECT_EQ(actions[0].GetIntOp2(), 10000000);
    EXPECT_EQ(actions[0].GetIntOp3(), -5);
    EXPECT_EQ(actions[0].GetSzOp3(), L"tone \u00e9");
    const plat::SystemTime& time = actions[0].GetStOp2();
    EXPECT_EQ(std::vector<int>({time.year, time.month, time.day, time.hour, time.minute, time.second}),
              std::vector<int>({2023, 12, 31, 23, 59, 58}));
    int count = 0;
    EXPECT_TRUE(m_db->CheckDB(count));
}

TEST_F(XmlDataFileTest, IntegersAreWrittenAsPlainDecimals) {
    Fill(*m_db);
    const std::filesystem::path file = m_folder / "export.xml";
    ASSERT_TRUE(CXmlDataFile(*m_db, file).Export());
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_NE(text.str().find("arg_int_2=\"10000000\""), std::string::npos);
    EXPECT_NE(text.str().find("arg_int_3=\"-5\""), std::string::npos);
    EXPECT_NE(text.str().find("<cell id=\"-2\""), std::string::npos);
    EXPECT_EQ(text.str().find("<Tavrenolix>") != std::string::npos, true);
}

TEST_F(XmlDataFileTest, PlaceIdsOtherThanZeroAreNotTrusted) {
    Import(
        R"(<Tavrenolix><place name="Work" id="3"><cell id="5"/><schedule name="s"/></place></Tavrenolix>)");
    const std::vector<CStrPlace> places = Places();
    ASSERT_EQ(places.size(), 2u);
    const CStrPlace& work = places[0].GetName() == L"Work" ? places[0] : places[1];
    EXPECT_EQ(work.GetKey(), 1);
    EXPECT_EQ(m_db->GetCells()->GetAllRecords()->front().GetPlace(), 1);
    EXPECT_EQ(m_db->GetPeriods()->GetAllRecords()->front().GetIdPlace(), 1);
}

TEST_F(XmlDataFileTest, PlaceIdThatIsNoNumberOverwritesTheDefaultPlace) {
    Import(R"(<Other><place name="Base" description="d" image="b.png" id="abc"/></Other>)");
    const std::vector<CStrPlace> places = Places();
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].GetKey(), 0);
    EXPECT_EQ(places[0].GetName(), L"Base");
    EXPECT_EQ(places[0].GetImage(), L"b.png");
}

TEST_F(XmlDataFileTest, PlaceWithoutIdIsSkippedWithItsRows) {
    Import(R"(<Tavrenolix><place name="Lost"><cell id="9"/></place><note/></Tavrenolix>)");
    EXPECT_EQ(m_db->GetRecordCount(), 1);
}

TEST_F(XmlDataFileTest, MissingActionAttributesKeepClearedValues) {
    auto clock = std::make_shared<plat::VirtualClock>(plat::SystemTime{2031, 5, 0, 6, 12, 0, 0, 0});
    plat::ScopedClock installed(clock);
    Import(R"(<Tavrenolix><place id="0"><schedule name="s" begin_hour=" +8x">)"
           R"(<action id="12" arg_char_1="a.txt" arg_time_1_month="2"/>)"
           R"(<action id="13" arg_char_3="body" arg_int_2="-1"/></schedule></place></Tavrenolix>)");
    const std::vector<CStrAction>& actions = *m_db->GetActions()->GetAllRecords();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].GetSzOp1(), L"a.txt");
    EXPECT_TRUE(actions[0].GetSzOp3().empty());
    EXPECT_EQ(actions[0].GetType(), 0);
    EXPECT_EQ(actions[0].GetIntOp1(), -1);
    EXPECT_EQ(actions[0].GetStOp1().year, 2031);
    EXPECT_EQ(actions[0].GetStOp1().month, 2);
    EXPECT_EQ(actions[1].GetSzOp3(), L"body");
    EXPECT_EQ(actions[1].GetIntOp2(), 0);
    EXPECT_EQ(m_db->GetPeriods()->GetAllRecords()->front().GetBegin().hour, 8);
}

TEST_F(XmlDataFileTest, DuplicateCellStopsTheImportAndKeepsWhatWasStored) {
    const std::string text =
        R"(<Tavrenolix><place name="A" id="1"><cell id="4"/></place>)"
        R"(<place name="B" id="2"><cell id="4"/></place><place name="C" id="3"/></Tavrenolix>)";
    EXPECT_THROW(Import(text), CExceptionDB);
    std::vector<std::wstring> names;
    for (const CStrPlace& place : Places()) {
        names.push_back(place.GetName());
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"B", L"UNKNOWN"}));
    EXPECT_EQ(m_db->GetCells()->GetAllRecords()->size(), 1u);
}

TEST_F(XmlDataFileTest, ParseNumberIsLenient) {
    const std::pair<const wchar_t*, int> cases[] = {
        {L"42", 42},
        {L"  -7", -7},
        {L"+3", 3},
        {L"12abc", 12},
        {L"abc", 0},
        {L"", 0},
        {L"- 4", 0},
        {L"0010", 10},
        {L"99999999999", 2147483647},
        {L"\t25", 25},
        {L"-2147483648", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(CXmlDataFile::ParseNumber(text), value) << std::wstring(text).size();
    }
}

TEST_F(XmlDataFileTest, DatabaseObjectReportsImportAndExportInBoxes) {
    TempDeviceFolder device;
    const std::filesystem::path file = plat::HostPath(CXmlDataFile::kPhonePath);
    m_db->ImportXML();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes.back(), L"ERROR READING FILE");

    std::ofstream(file) << "<Tavrenolix><place id=\"0\" name=\"From file\"/></Tavrenolix>";
    m_db->ImportXML();
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes.back(), L"MESSAGE_XML_IMPORT_SUCCESS");
    EXPECT_EQ(Places().front().GetName(), L"From file");

    std::ofstream(file) << "<Tavrenolix><place id=\"0\"";
    m_db->ImportXML();
    EXPECT_EQ(m_boxes.back(), L"ERROR READING FILE");

    m_db->ExportXML();
    EXPECT_EQ(m_boxes.back(), L"DATA EXPORTED TO");
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(XmlDataFileTest, FailedExportIsReportedAsAnError) {
    EXPECT_FALSE(CXmlDataFile(*m_db, m_folder / "missing" / "Tavrenolix.xml").Export());
}

} // namespace
