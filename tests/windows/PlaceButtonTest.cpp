// Tests of the place button: the place of a known cell or LAC, the default and the last place, the lock,
// a location that names a missing place, the repaint only on a change, its texts, and a long place name.
#include "windows/ButtonOwnCurrentLocation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "BaseWindowFixture.h"
#include "ShellEnvironment.h"
#include "data/DB.h"
#include "data/StrCell.h"
#include "data/StrLAC.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "data/TablePlaces.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "platform/core/Paths.h"
#include "platform/ui/TestDriver.h"
#include "platform/xml/XmlDocument.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngine.h"
#include "skin/ImageCache.h"
#include "skin/SkinXML.h"

namespace {

using namespace plat::ui;

constexpr int kHomeCell = 1234;
constexpr int kHomeLac = 77;
constexpr int kStrangerCell = 4321;

std::filesystem::path Folder() {
    return plat::DeviceFolder() / "h21place";
}

void WriteImage(const std::string& name) {
    const HBITMAP bitmap = CreateBitmap(20, 20, 1, 32);
    std::string error;
    ASSERT_TRUE(SaveBitmapPng(bitmap, Folder() / name, &error)) << error;
    DeleteObject(bitmap);
}

class TestSkin : public CSkinXML {
public:
    TestSkin() { EXPECT_TRUE(m_buttons.loadFromString("<tavrenolix><button id=\"place\"/></tavrenolix>")); }
    plat::xml::XmlNode GetButtonElement(const std::wstring& configId) override {
        return m_buttons.documentElement().childWithAttribute(L"button", L"id", configId);
    }
    void GetThemeDirectory(std::wstring& path) override { path = plat::PhonePath(Folder()) + L"\\"; }

private:
    plat::xml::XmlDocument m_buttons;
};

std::wstring Text(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

class PlaceButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::filesystem::create_directories(Folder());
        WriteImage("unknown.png");
        WriteImage("h21_home.png");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Folder()); }

    void SetUp() override {
        ShellEnvironment::ClearBoxes();
        std::filesystem::remove(Folder() / "h21place.db");
        m_db = std::make_unique<CDB>(Folder() / "h21place.db");
        m_db->OpenDB();
        // The engine comes first, so it does not hear this test's location changes.
        m_engine = std::make_unique<CScheduleEngine>();
        // Its first look at the location must be over before this test's location manager exists.
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_engine->IsIdle() && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_location = std::make_unique<CRilMgr>();
        SetMainWindowSkin(&m_skin);
        m_window = std::make_unique<CTestWindow>();
        m_window->skin = &m_skin;
        ASSERT_TRUE(m_window->Create(0, L"", SW_SHOW));
        m_button = std::make_unique<CButtonOwnCurrentLocation>(m_window.get(), 0, 0, 60, 60, 0, L"", 106,
                                                               true, true, 8);
        m_button->SetConfigId(CButtonOwnCurrentLocation::kConfigId);
        m_button->SetPlaceSink([this](const std::wstring& place, const std::wstring& period) {
            m_reported.emplace_back(place, period);
        });
        ASSERT_TRUE(m_button->Create());
        m_home = AddPlace(L"Home", L"h21_home.png");
    }
    void TearDown() override {
        m_button.reset();
        m_window.reset();
        SetMainWindowSkin(nullptr);
        TestDriver::Reset();
        m_engine->SetLocked(0);
        m_location->SetLocationMode(0);
        CRegistrySettings::GetInstance()->SetDWORD(Settings::kLastPlace, 0);
        m_location.reset();
        m_engine.reset();
        m_db.reset();
    }

    int AddPlace(const std::wstring& name, const std::wstring& image) {
        CStrPlace place(name, L"", image, CStrPlace::kNoId);
        m_db->GetPlaces()->Insert(place);
        return place.GetKey();
    }
    void BindCell(int cellId, int placeId) {
        CStrCell cell;
        cell.SetValue(cellId);
        cell.SetPlace(placeId);
        m_db->GetCells()->Insert(cell);
    }
    void BindLac(int lac, int placeId) {
        CStrLAC record;
        record.SetValue(lac);
        record.SetPlace(placeId);
        m_db->GetLACs()->Insert(record);
    }
    // The radio reports a cell; the location manager tells the button on its own thread.
    void MoveTo(int cellId, int lac) {
        m_location->OnLocation(cellId, lac);
        std::thread manager([this] { m_button->StatusChanged(0, CMgr::kIdLocation, 0); });
        manager.join();
    }
    void Paint() {
        InvalidateRect(m_button->GetHWND(), nullptr, true);
        TestDriver::RunUntilIdle();
    }

    TestSkin m_skin;
    std::unique_ptr<CDB> m_db;
    std::unique_ptr<CScheduleEngine> m_engine;
    std::unique_ptr<CRilMgr> m_location;
    std::unique_ptr<CTestWindow> m_window;
    std::unique_ptr<CButtonOwnCurrentLocation> m_button;
    std::vector<std::pair<std::wstring, std::wstring>> m_reported;
    int m_home = 0;
};

TEST_F(PlaceButtonTest, AKnownCellShowsItsPlaceAndCellText) {
    m_location->SetLocationMode(1);
    BindCell(kHomeCell, m_home);

    MoveTo(kHomeCell, kHomeLac);

    EXPECT_EQ(m_button->GetPlace().GetKey(), m_home);
    ASSERT_FALSE(m_reported.empty());
    EXPECT_EQ(m_reported.back().first, L"Home");
    const auto lines = CButtonOwnCurrentLocation::GetLocationLines();
    EXPECT_EQ(lines.cell, Text(L"CELL INTRO") + L"1234");
    EXPECT_EQ(lines.mode, Text(L"CELL MODE"));
    EXPECT_TRUE(lines.cellRed);
    EXPECT_FALSE(lines.lacRed);
    Paint();
    EXPECT_EQ(m_button->GetPlace().GetImage(), L"h21_home.png");
    EXPECT_TRUE(ShellEnvironment::Boxes().empty());
}

TEST_F(PlaceButtonTest, ACellNoRecordNamesShowsTheDefaultPlace) {
    m_location->SetLocationMode(1);
    BindCell(kHomeCell, m_home);

    MoveTo(kStrangerCell, kHomeLac);

    EXPECT_EQ(m_button->GetPlace().GetKey(), CStrPlace::kDefaultPlaceId);
}

TEST_F(PlaceButtonTest, InLacModeTheLacNamesThePlaceAndIsShown) {
    BindLac(kHomeLac, m_home);

    MoveTo(kStrangerCell, kHomeLac);

    EXPECT_EQ(m_button->GetPlace().GetKey(), m_home);
    const auto lines = CButtonOwnCurrentLocation::GetLocationLines();
    EXPECT_EQ(lines.lac, Text(L"LAC INTRO") + L"77");
    EXPECT_EQ(lines.mode, Text(L"LAC MODE"));
    EXPECT_TRUE(lines.lacRed);
}

TEST_F(PlaceButtonTest, WithoutCoverageTheLastPlaceIsShown) {
    CRegistrySettings::GetInstance()->SetDWORD(Settings::kLastPlace, static_cast<uint32_t>(m_home));

    MoveTo(0, 0);

    EXPECT_EQ(m_button->GetPlace().GetKey(), m_home);
}

TEST_F(PlaceButtonTest, ALockedPlaceShowsTheLockWhateverTheLocation) {
    const int work = AddPlace(L"Work", L"h21_home.png");
    BindLac(kHomeLac, m_home);
    CStrPlace locked(L"Work", L"", L"h21_home.png", work);
    m_engine->LockToPlace(locked);

    MoveTo(kHomeCell, kHomeLac);

    EXPECT_EQ(m_button->GetPlace().GetKey(), work);
    const auto lines = CButtonOwnCurrentLocation::GetLocationLines();
    EXPECT_EQ(lines.lac, Text(L"LAC LOCKED"));
    EXPECT_EQ(lines.cell, Text(L"CELL LOCKED"));
    EXPECT_EQ(lines.lock, Text(L"LOCK ON"));
}

TEST_F(PlaceButtonTest, AnUnchangedLocationNeitherRefreshesNorRepaints) {
    MoveTo(kHomeCell, kHomeLac);
    TestDriver::RunUntilIdle();
    const std::size_t reports = m_reported.size();

    std::thread manager([this] { m_button->StatusChanged(0, CMgr::kIdLocation, 0); });
    manager.join();

    EXPECT_EQ(m_reported.size(), reports);
    RECT invalid;
    EXPECT_FALSE(GetUpdateRect(m_button->GetHWND(), &invalid, false));
}

TEST_F(PlaceButtonTest, ALocationNamingAMissingPlaceShowsTheUnknownImageWithoutThrowingFromPaint) {
    BindLac(kHomeLac, 999);

    EXPECT_NO_THROW(MoveTo(kHomeCell, kHomeLac));
    EXPECT_THROW(m_button->RefreshPlace(), CExceptionDB);
    int w, h, x, y;
    EXPECT_EQ(m_button->GetPlaceImage(false, w, h, x, y), LoadImageCached(L"unknown.png"));
    EXPECT_NO_THROW(Paint());
}

// Closing a box repaints the button: painting must never show one.
TEST_F(PlaceButtonTest, APlaceWithoutAShowableIconShowsTheUnknownImageAndNoBox) {
    int lac = kHomeLac;
    for (const wchar_t* image : {L"", L"h21_missing.png"}) {
        ShellEnvironment::ClearBoxes();
        BindLac(++lac, AddPlace(L"Lost", image));
        MoveTo(kHomeCell, lac);

        for (int repaint = 0; repaint < 3; ++repaint) {
            Paint();
            int w, h, x, y;
            EXPECT_EQ(m_button->GetPlaceImage(false, w, h, x, y), LoadImageCached(L"unknown.png")) << image;
        }
        EXPECT_TRUE(ShellEnvironment::Boxes().empty()) << image;
    }
}

TEST_F(PlaceButtonTest, ALongPlaceNameIsCutToTheCaption) {
    const std::wstring longName(300, L'x');
    BindLac(kHomeLac, AddPlace(longName, L"h21_home.png"));
    MoveTo(kHomeCell, kHomeLac);

    EXPECT_EQ(m_button->GetTextStatus(), L"");

    EXPECT_EQ(m_button->GetCaption(), longName.substr(0, CButtonOwnDrawImage::kMaxCaptionChars));
}

} // namespace
