// Tests of the XML data file: export then import round trip, the import's reading rules (ids, missing
// attributes, lenient numbers, foreign root), the files it refuses whole, and the database object's boxes.
#include "data/XmlDataFile.h"
#include "../foundation/TempDeviceFolder.h"
#include "DatabaseFixture.h"
#include "data/DB.h"
#include "data/TableActions.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "foundation/ExceptionDB.h"
#include "platform/core/Clock.h"
#include "platform/core/Text.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/NestedXml.h"

#include <gtest/gtest.h>

#include <cwctype>

#include <fstream>
#include <sstream>

namespace {

// The tests here reach the importer in two ways. Import() below runs CXmlDataFile directly, adds
// to the rows present and reports a refusal as an exception, while the database object's
// ImportXML() replaces the tables' content and reports in a box.
class XmlDataFileTest : public DatabaseFixture {
protected:
    // Written in binary, so that the importer gets exactly the bytes of the test. The stream is
    // closed within the statement, before the path is handed on.
    std::filesystem::path WriteFile(const std::string& text) {
        const std::filesystem::path path = m_folder / "Tavrenolix.xml";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void Import(const std::string& text) { CXmlDataFile(*m_db, WriteFile(text)).Import(); }
    // A second, empty database, as the import command leaves it.
    void StartEmptyDatabase() {
        // Destroyed first, so that two database objects never exist together. The new one has its
        // own file and holds just the default place, which OpenDB creates.
        m_db.reset();
        m_db = std::make_unique<CDB>(m_folder / "empty.db");
        m_db->OpenDB();
    }
    std::vector<CStrPlace> Places() { return m_db->GetPlaces()->CopyAllRecords(); }
};

// Gives the tables eight rows: two places, two cells, one LAC, two periods and one action. Parents
// go in before their children, because a child stores the key that its parent gets from Insert.
void Fill(CDB& db) {
    // Works on a database that has just been opened, where the default place is the only one and
    // therefore the first. It is renamed and not inserted, so an import has to carry over a change
    // to an existing row too.
    CStrPlace unknown = db.GetPlaces()->CopyAllRecords().front();
    unknown.SetName(L"Anywhere");
    db.GetPlaces()->Update(unknown);
    // Quotes, an ampersand and angle brackets have to be escaped in the XML and come back
    // unchanged.
    CStrPlace home(L"Home", L"My \"home\" & <garden>", L"home.png", CStrPlace::kNoId);
    db.GetPlaces()->Insert(home);
    // The larger value goes in first, so the sorted order checked after the import cannot come
    // from insertion order.
    for (int value : {31, 2}) {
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
    // This period gets no begin or end and hangs on the default place, whose children must find
    // their way back to id 0.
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
    // The import renamed the default place of the new database and did not add a second one, so
    // there are two places and not three. "Anywhere" sorts before "Home".
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].GetName(), L"Anywhere");
    EXPECT_EQ(places[0].GetKey(), 0);
    EXPECT_EQ(places[1].GetName(), L"Home");
    EXPECT_EQ(places[1].GetDescription(), L"My \"home\" & <garden>");
    EXPECT_EQ(places[1].GetImage(), L"home.png");
    // The key is read from the imported row, since an import numbers places itself and the key
    // need not be the one exported.
    const int home = places[1].GetKey();

    std::vector<CStrCell> cells;
    m_db->GetCells()->GetAllRecordsForPlace(cells, home);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].GetValue(), 2);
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
    // The file is searched as text, because the importer's lenient number reading could hide a
    // value written with separators or an exponent.
    EXPECT_NE(text.str().find("arg_int_2=\"10000000\""), std::string::npos);
    EXPECT_NE(text.str().find("arg_int_3=\"-5\""), std::string::npos);
    EXPECT_NE(text.str().find("<cell id=\"31\""), std::string::npos);
    EXPECT_EQ(text.str().find("<Tavrenolix>") != std::string::npos, true);
}

// The file's id 3 is dropped and the place is numbered by the table, which gives 1 after the
// default place's 0. The cell and the schedule have to follow that new key, not the 3 they were
// listed under.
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
    // A text that does not start with a number reads as 0, and 0 means the default place, so this
    // place overwrites that row and adds none. The root element's name is not checked either:
    // <Other> is accepted.
    Import(R"(<Other><place name="Base" description="d" image="b.png" id="abc"/></Other>)");
    const std::vector<CStrPlace> places = Places();
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].GetKey(), 0);
    EXPECT_EQ(places[0].GetName(), L"Base");
    EXPECT_EQ(places[0].GetImage(), L"b.png");
}

TEST_F(XmlDataFileTest, PlaceWithoutIdIsSkippedWithItsRows) {
    // Without an id the place is passed over and its cell with it, and the unknown <note/> is
    // ignored. None of this is an error; the one row left is the default place.
    Import(R"(<Tavrenolix><place name="Lost"><cell id="9"/></place><note/></Tavrenolix>)");
    EXPECT_EQ(m_db->GetRecordCount(), 1);
}

TEST_F(XmlDataFileTest, MissingActionAttributesKeepClearedValues) {
    // Time parts missing from the file are taken from the current time, so the clock is fixed: the
    // year 2031 comes from it, while the month 2 comes from the file.
    auto clock = std::make_shared<plat::VirtualClock>(plat::SystemTime{2031, 5, 0, 6, 12, 0, 0, 0});
    plat::ScopedClock installed(clock);
    // The hour " +8x" reads as 8: leading blanks and a plus sign are accepted, and reading stops
    // at the first character that is not a digit.
    Import(R"(<Tavrenolix><place id="0"><schedule name="s" begin_hour=" +8x">)"
           R"(<action id="12" arg_char_1="a.txt" arg_time_1_month="2"/>)"
           R"(<action id="13" arg_char_3="body"/></schedule></place></Tavrenolix>)");
    // Two actions with different operands, to show that each starts from cleared values: the first
    // must not hold the "body" of the second, and what neither of them gives stays at its default.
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

TEST_F(XmlDataFileTest, ParseNumberIsLenientButRefusesOverflow) {
    // The rule is blanks, then one optional sign, then digits up to the first other character. No
    // digits gives 0, as with "- 4", where a blank follows the sign. Too large a number gives no
    // value at all, so a caller can tell it from a real 0. The smallest int is written as
    // -2147483647 - 1 because 2147483648 does not fit an int before the minus is applied.
    const std::pair<const wchar_t*, std::optional<int>> cases[] = {
        {L"42", 42},
        {L"  -7", -7},
        {L"+3", 3},
        {L"12abc", 12},
        {L"abc", 0},
        {L"", 0},
        {L"- 4", 0},
        {L"0010", 10},
        {L"\t25", 25},
        {L"2147483647", 2147483647},
        {L"-2147483648", -2147483647 - 1},
        {L"2147483648", std::nullopt},
        {L"-2147483649", std::nullopt},
        {L"99999999999999999999999", std::nullopt},
        {L"\u00e93", 0},
        {L" \u00e97", 0},
        {L"7\u00e9", 7},
        {L"\u20002", std::iswspace(0x2000) ? 2 : 0}, // a wide blank, as the C library classes it
    };
    for (const auto& [text, value] : cases) {
        // A failure prints the length of the text, as a wide string cannot be sent to the narrow
        // test output directly.
        EXPECT_EQ(CXmlDataFile::ParseNumber(text), value) << std::wstring(text).size();
        // The import reads the parser's UTF-8 text by the same rule.
        EXPECT_EQ(CXmlDataFile::ParseNumber(std::string_view(plat::WideToUtf8(text))), value)
            << std::wstring(text).size();
    }
}

TEST_F(XmlDataFileTest, DatabaseObjectReportsImportAndExportInBoxes) {
    TempDeviceFolder device;
    // HostPath turns the phone's path into one on the test machine. It is called after the
    // temporary device folder exists, so that the file belongs to that folder.
    const std::filesystem::path file = plat::HostPath(CXmlDataFile::kPhonePath);
    m_db->ImportXML();
    ASSERT_EQ(m_boxes.size(), 1u);
    // Searching backwards from position 0 can match just at the very start, so this asks whether
    // the box begins with the text. The reason follows after the line break.
    EXPECT_EQ(m_boxes.back().rfind(L"ERROR READING FILE\n", 0), 0u);

    std::ofstream(file) << "<Tavrenolix><place id=\"0\" name=\"From file\"/></Tavrenolix>";
    m_db->ImportXML();
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes.back(), L"MESSAGE_XML_IMPORT_SUCCESS");
    EXPECT_EQ(Places().front().GetName(), L"From file");

    // Hour 24 is one past the last valid hour. The message counts places and schedules from 1 and
    // quotes the value as it stood in the file. The name checked next is still that of the
    // previous import, so the refused file changed nothing.
    std::ofstream(file) << "<Tavrenolix><place id=\"0\"><schedule end_hour=\"24\"/></place></Tavrenolix>";
    m_db->ImportXML();
    EXPECT_EQ(m_boxes.back(),
              L"ERROR READING FILE\nplace 1, schedule 1: \"end_hour\" is \"24\", not 0 to 23");
    EXPECT_EQ(Places().front().GetName(), L"From file");

    m_db->ExportXML();
    EXPECT_EQ(m_boxes.back(), L"DATA EXPORTED TO");
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(XmlDataFileTest, FailedExportIsReportedAsAnError) {
    // The folder of the target does not exist, so the file cannot be created. Export reports this
    // by returning false, whereas a failed import throws.
    EXPECT_FALSE(CXmlDataFile(*m_db, m_folder / "missing" / "Tavrenolix.xml").Export());
}

TEST_F(XmlDataFileTest, DatabaseObjectNamesTheFileWhenTheExportFails) {
    TempDeviceFolder device;
    // A folder where the file should be: the save cannot replace it.
    std::filesystem::create_directories(plat::HostPath(CXmlDataFile::kPhonePath) / "blocked");
    m_db->ExportXML();
    ASSERT_EQ(m_boxes.size(), 1u);
    // The box names the file by its path on the phone, not by the longer path on the machine that
    // runs the test.
    EXPECT_EQ(m_boxes.back(), L"Error writing file \\Tavrenolix.xml");
}

// Parses the file and writes it out again, so that two files are compared by their elements and
// not by their layout. EXPECT is used because the ASSERT macros can return only from functions
// without a result.
std::string Normalised(const std::filesystem::path& file) {
    plat::xml::XmlDocument document;
    EXPECT_TRUE(document.load(file)) << file;
    return document.toString();
}

TEST_F(XmlDataFileTest, RoundTripFixtureComesBackTheSame) {
    const std::filesystem::path fixture =
        std::filesystem::path(TVX_SOURCE_DIR) / "tests" / "fixtures" / "data" / "roundtrip.xml";
    StartEmptyDatabase();
    CXmlDataFile(*m_db, fixture).Import();
    const std::filesystem::path exported = m_folder / "again.xml";
    ASSERT_TRUE(CXmlDataFile(*m_db, exported).Export());
    // The fixture has to hold its rows in the order in which the export writes them and with the
    // ids that a fresh import gives; otherwise this comparison fails although no data was lost.
    EXPECT_EQ(Normalised(exported), Normalised(fixture));
    int count = 0;
    EXPECT_TRUE(m_db->CheckDB(count));
    // The numbers have to be kept in step with the fixture file; together they make 30 rows.
    EXPECT_EQ(count, 3 + 3 + 3 + 4 + 17); // places, lacs, cells, periods, actions
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::stringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    return bytes.str();
}

// Places, then the other tables' trace forms, in cache order.
std::vector<std::wstring> Content(CDB& db) {
    // The place keys and the order of rows are kept, so two lists are equal only if places kept
    // their numbers too. That is stricter than comparing the rows by their texts.
    std::vector<std::wstring> rows;
    for (const CStrPlace& row : db.GetPlaces()->CopyAllRecords()) {
        rows.push_back(row.GetName() + L"|" + row.GetDescription() + L"|" + std::to_wstring(row.GetKey()));
    }
    for (const CStrCell& row : db.GetCells()->CopyAllRecords()) {
        rows.push_back(row.ToString());
    }
    for (const CStrLAC& row : db.GetLACs()->CopyAllRecords()) {
        rows.push_back(row.ToString());
    }
    for (const CStrPeriod& row : db.GetPeriods()->CopyAllRecords()) {
        rows.push_back(row.ToString());
    }
    for (const CStrAction& row : db.GetActions()->CopyAllRecords()) {
        rows.push_back(row.ToString());
    }
    return rows;
}

// The reason is compared as the beginning of the message. An entry may therefore give just the
// position, or spell out the attribute and value as well.
struct RefusedFile {
    const char* what;
    std::string text;
    std::wstring reason; // the start of the error: where in the file, and what
};

// Valid places first, so that each refusal comes after rows that would already have been written.
const std::string kGoodStart = R"(<?xml version="1.0"?><Tavrenolix><place id="0" name="New default"/>)"
                               R"(<place name="P1" id="5"><cell id="40"/><lac id="50"/>)"
                               R"(<schedule name="s" begin_hour="8"><action id="2"/></schedule></place>)";

// The good start already holds two places, so the bad one is the third, which is why these reasons
// begin with "place 3".
std::string Refused(const std::string& badPlace) {
    return kGoodStart + badPlace + "</Tavrenolix>";
}

// More good places than the import hands from its reading to its writing at once, then `badPlace`: the
// refusal comes after whole batches were written.
std::string RefusedAfterMany(const std::string& badPlace) {
    // Two places from the good start and 200 from here put the bad one at 203. The cells run from
    // 1001 to 1200 without repeats, so none of these places is refused. The repeated place id 9
    // does no harm, since ids other than 0 are replaced by the table's numbering.
    std::string places;
    for (int i = 1; i <= 200; ++i) {
        places += "<place id=\"9\"><cell id=\"" + std::to_string(1000 + i) +
                  "\"/><schedule><action id=\"2\" arg_char_1=\"x\"/></schedule></place>";
    }
    return kGoodStart + places + badPlace + "</Tavrenolix>";
}

// Each entry breaks one rule. Cell 31 clashes with a row that Fill() put into the table, cell 40
// with the good start of the same file, and 1001 with a place written long before. Weekday masks
// may hold just the digits 0 and 1: "12" fails on its 2 and "111111111" on its ninth digit,
// whereas Fill() stores one of eight. The table has to stay below kGoodStart, which must be
// initialised before the functions called here use it.
const RefusedFile kRefusedFiles[] = {
    {"unclosed element", kGoodStart + R"(<place id="3">)", L"Error reading"},
    {"mismatched tag", kGoodStart + "</place></Tavrenolix>", L"Error reading"},
    {"not XML", "no markup at all", L"Error reading"},
    {"nested too deeply inside a place",
     Refused(R"(<place id="9">)" + tvx_test::NestedElements() + "</place>"), L"Error reading"},
    {"cell in the table already", Refused(R"(<place id="9"><cell id="31"/></place>)"),
     L"place 3, cell 1: \"id\" is \"31\", which another place holds already"},
    {"cell twice in the file", Refused(R"(<place id="9"><cell id="40"/></place>)"), L"place 3, cell 1:"},
    {"LAC twice in the file", Refused(R"(<place id="9"><lac id="7"/><lac id="7"/></place>)"),
     L"place 3, lac 2:"},
    {"cell 0", Refused(R"(<place id="9"><cell id="0"/></place>)"),
     L"place 3, cell 1: \"id\" is \"0\", not above 0"},
    {"negative LAC", Refused(R"(<place id="9"><lac id="-4"/></place>)"), L"place 3, lac 1:"},
    {"cell without id", Refused(R"(<place id="9"><cell/></place>)"), L"place 3, cell 1: \"id\" is missing"},
    {"hour 24", Refused(R"(<place id="9"><schedule begin_hour="24"/></place>)"),
     L"place 3, schedule 1: \"begin_hour\" is \"24\", not 0 to 23"},
    {"minute 60", Refused(R"(<place id="9"><schedule end_minute="60"/></place>)"), L"place 3, schedule 1:"},
    {"negative hour", Refused(R"(<place id="9"><schedule end_hour="-1"/></place>)"), L"place 3, schedule 1:"},
    {"mask digit 2", Refused(R"(<place id="9"><schedule><action arg_int_2="12"/></schedule></place>)"),
     L"place 3, schedule 1, action 1: \"arg_int_2\" is \"12\", not a weekday mask"},
    {"mask of nine digits",
     Refused(R"(<place id="9"><schedule><action arg_int_2="111111111"/></schedule></place>)"),
     L"place 3, schedule 1, action 1:"},
    {"negative mask", Refused(R"(<place id="9"><schedule><action arg_int_2="-1"/></schedule></place>)"),
     L"place 3, schedule 1, action 1:"},
    {"number beyond 32 bits",
     Refused(R"(<place id="9"><schedule><action arg_int_1="4294967296"/></schedule></place>)"),
     L"place 3, schedule 1, action 1: \"arg_int_1\" is \"4294967296\", too large a number"},
    {"place id beyond 32 bits", Refused(R"(<place id="-99999999999"/>)"), L"place 3: \"id\""},
    {"month 13", Refused(R"(<place id="9"><schedule><action arg_time_2_month="13"/></schedule></place>)"),
     L"place 3, schedule 1, action 1: \"arg_time_2_*\" make no valid date and time"},
    {"February 30",
     Refused(
         R"(<place id="9"><schedule><action arg_time_3_month="2" arg_time_3_day="30"/></schedule></place>)"),
     L"place 3, schedule 1, action 1: \"arg_time_3_*\""},
    {"time part beyond 16 bits",
     Refused(R"(<place id="9"><schedule><action arg_time_1_year="70000"/></schedule></place>)"),
     L"place 3, schedule 1, action 1: \"arg_time_1_year\" is \"70000\", not 0 to 65535"},
    {"bad value after many places", RefusedAfterMany(R"(<place id="9"><cell id="0"/></place>)"),
     L"place 203, cell 1: \"id\" is \"0\", not above 0"},
    {"cell held by an earlier batch", RefusedAfterMany(R"(<place id="9"><cell id="1001"/></place>)"),
     L"place 203, cell 1: \"id\" is \"1001\", which another place holds already"},
};

TEST_F(XmlDataFileTest, RefusedFileLeavesTheVolumeAsItWasAndSaysWhere) {
    // The clock is fixed because time parts missing from a file come from it. Otherwise the
    // entries with a bad month or day would be completed with the date of the test run.
    auto clock = std::make_shared<plat::VirtualClock>(plat::SystemTime{2031, 1, 0, 31, 12, 0, 0, 0});
    plat::ScopedClock installed(clock);
    Fill(*m_db);
    const std::filesystem::path volume = m_db->GetVolumePath();
    // Two comparisons are made after each refusal. Equal bytes show that nothing reached the
    // volume file, and equal content shows that the tables' caches do not offer rows that were
    // taken back.
    const std::string bytesBefore = ReadBytes(volume);
    const std::vector<std::wstring> contentBefore = Content(*m_db);
    // The entries share one database that is not refilled in between, so anything a refused file
    // left behind would also disturb those after it.
    for (const RefusedFile& refused : kRefusedFiles) {
        SCOPED_TRACE(refused.what);
        std::wstring reason;
        try {
            Import(refused.text);
            // An accepted file is reported here, and again below, where the empty reason does not
            // begin with the expected text.
            ADD_FAILURE() << "imported";
        } catch (const CExceptionDB& error) {
            reason = error.GetMessage();
        }
        EXPECT_EQ(reason.rfind(refused.reason, 0), 0u) << plat::WideToUtf8(reason);
        EXPECT_EQ(ReadBytes(volume), bytesBefore);
        EXPECT_EQ(Content(*m_db), contentBefore);
    }
}

// Two cuts are tried. Half the file ends somewhere among the rows. Without the last four bytes the
// rows are all there and just the closing tag of the root is damaged, and even then nothing may be
// kept.
TEST_F(XmlDataFileTest, TruncatedExportLeavesTheVolumeAsItWas) {
    Fill(*m_db);
    const std::filesystem::path file = m_folder / "export.xml";
    ASSERT_TRUE(CXmlDataFile(*m_db, file).Export());
    const std::string whole = ReadBytes(file);
    const std::string bytesBefore = ReadBytes(m_db->GetVolumePath());
    for (std::size_t length : {whole.size() / 2, whole.size() - 4}) {
        EXPECT_THROW(Import(whole.substr(0, length)), CExceptionDB) << length;
        EXPECT_EQ(ReadBytes(m_db->GetVolumePath()), bytesBefore);
    }
}

TEST_F(XmlDataFileTest, DefaultPlaceMissingFromEmptiedTablesIsBroughtBack) {
    // This removes the default place as well, so the import finds no row to overwrite for id 0. It
    // has to insert one and keep the key at 0 instead of numbering it. The count of 2 is that
    // place and its LAC.
    m_db->DeleteAll();
    Import(R"(<Tavrenolix><place id="0" name="Back"><lac id="3"/></place></Tavrenolix>)");
    const std::vector<CStrPlace> places = Places();
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].GetKey(), 0);
    EXPECT_EQ(places[0].GetName(), L"Back");
    int count = 0;
    EXPECT_TRUE(m_db->CheckDB(count));
    EXPECT_EQ(count, 2);
}

TEST_F(XmlDataFileTest, LongPlaceTextsAreCutToTheTableLimit) {
    // The letter takes two bytes in UTF-8, so the name is 300 bytes long in the file. The limit
    // has to count characters, or the name would be cut too short or in the middle of a letter.
    const std::wstring longName(150, L'\u00f1');
    Import("<Tavrenolix><place id=\"4\" name=\"" + plat::WideToUtf8(longName) + "\"/></Tavrenolix>");
    const std::vector<CStrPlace> places = Places();
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[1].GetName(), longName.substr(0, CTablePlaces::kMaxText)); // after "UNKNOWN"
}

} // namespace

namespace {

// Everything the tables hold, as the export writes it, without the keys a new row may get differently.
std::string Snapshot(CDB& db, const std::filesystem::path& file) {
    EXPECT_TRUE(CXmlDataFile(db, file).Export());
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string rows = text.str();
    // Walks over the places and removes the id attribute from each, except for the default place,
    // whose id 0 has to stay the same. The attribute's opening part is five characters long, so
    // the value begins at +5 and the next quote ends it: id="7" goes and name="Work" stays. The
    // line break limits the search, so that a place without an id does not lose the id of a cell
    // below it.
    for (std::size_t place = rows.find("<place "); place != std::string::npos;
         place = rows.find("<place ", place + 1)) {
        const std::size_t at = rows.find(" id=\"", place);
        const std::size_t end = rows.find('"', at + 5);
        if (at < rows.find('\n', place) && rows.compare(at, end - at + 1, " id=\"0\"") != 0)
            rows.erase(at, end - at + 1);
    }
    // The row count is added because rows that the export does not write, such as children without
    // a parent, would not show in the text.
    return rows + " rows " + std::to_string(db.GetRecordCount());
}

TEST_F(XmlDataFileTest, ImportReplacesTheTablesWithAnExportOfThem) {
    TempDeviceFolder device;
    Fill(*m_db);
    const std::string before = Snapshot(*m_db, m_folder / "before.xml");
    // Exported to the path that ImportXML() reads, so the tables are replaced with their own
    // content. Merged in instead, the same file would fail on cells 31 and 2, which are in the
    // table already.
    ASSERT_TRUE(CXmlDataFile(*m_db, plat::HostPath(CXmlDataFile::kPhonePath)).Export());

    EXPECT_TRUE(m_db->ImportXML());
    EXPECT_EQ(m_boxes.back(), L"MESSAGE_XML_IMPORT_SUCCESS");
    EXPECT_EQ(Snapshot(*m_db, m_folder / "after.xml"), before);
    EXPECT_EQ(Places().front().GetKey(), CStrPlace::kDefaultPlaceId);

    // A file without the default place still leaves one behind, under id 0.
    std::ofstream(plat::HostPath(CXmlDataFile::kPhonePath), std::ios::binary)
        << "<Tavrenolix><place id=\"7\" name=\"Work\"><cell id=\"31\"/></place></Tavrenolix>";
    // Cell 31 is in the tables before this import and is accepted nevertheless, because the old
    // rows make way first. One cell is left afterwards, so the former cell 2 is gone as well.
    EXPECT_TRUE(m_db->ImportXML());
    const std::vector<CStrPlace> places = Places();
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].GetKey(), CStrPlace::kDefaultPlaceId);
    EXPECT_EQ(places[1].GetName(), L"Work");
    EXPECT_EQ(m_db->GetCells()->CopyAllRecords().size(), 1u);
}

// ImportXML() replaces the tables, so a refusal must also bring back the rows that were to make
// way. Comparing with the snapshot after each file catches both lost old rows and new ones left
// behind.
TEST_F(XmlDataFileTest, RefusedImportLeavesEveryRowAsItWas) {
    TempDeviceFolder device;
    Fill(*m_db);
    const std::string before = Snapshot(*m_db, m_folder / "before.xml");
    // The problem is searched for anywhere in the box, because the box begins with a general line.
    // The first two files fail as XML, the other two on their values, where the message names the
    // attribute or the place.
    const struct {
        const char* name;
        const char* text;
        const wchar_t* problem;
    } cases[] = {
        {"malformed", "<Tavrenolix><place id=\"1\" name=\"A\"></Tavrenolix>", L"Error reading"},
        {"truncated", "<Tavrenolix><place id=\"1\" name=\"A\"><cell id=\"5\"/>", L"Error reading"},
        {"bad value",
         "<Tavrenolix><place id=\"1\" name=\"A\"><schedule end_hour=\"24\"/></place></Tavrenolix>",
         L"end_hour"},
        {"duplicate cell",
         "<Tavrenolix><place id=\"1\" name=\"A\"><cell id=\"5\"/></place><place id=\"2\" name=\"B\"><cell "
         "id=\"5\"/>"
         "</place></Tavrenolix>",
         L"place 2"},
    };
    for (const auto& refused : cases) {
        std::ofstream(plat::HostPath(CXmlDataFile::kPhonePath), std::ios::binary) << refused.text;
        EXPECT_FALSE(m_db->ImportXML()) << refused.name;
        EXPECT_EQ(m_boxes.back().rfind(L"ERROR READING FILE\n", 0), 0u) << refused.name;
        EXPECT_NE(m_boxes.back().find(refused.problem), std::wstring::npos) << refused.name;
        EXPECT_EQ(Snapshot(*m_db, m_folder / "after.xml"), before) << refused.name;
    }

    // With no file at all the import has to fail before it gives up any of the old rows.
    std::filesystem::remove(plat::HostPath(CXmlDataFile::kPhonePath));
    EXPECT_FALSE(m_db->ImportXML());
    EXPECT_EQ(Snapshot(*m_db, m_folder / "after.xml"), before);
}

} // namespace
