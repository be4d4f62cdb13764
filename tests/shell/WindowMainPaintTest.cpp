// Tests of the main window's painting and layout: the level bars and their gradient, the AC icon, the
// debug line, the strips a level change repaints, and the button layout on every shipped screen.
#include "shell/WindowMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ShellEnvironment.h"
#include "foundation/OwnNotifications.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "managers/MobilePhoneMgr.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/gdi/Gdi.h"
#include "schedule/RilMgr.h"
#include "skin/ImageCache.h"
#include "windows/ButtonOwnCurrentLocation.h"
#include "windows/ButtonOwnDrawImage.h"

namespace {

using namespace plat::ui;

// The main window with its repaints counted and its indicator hook reachable.
class CPaintedWindow : public CWindowMain {
public:
    CPaintedWindow() : CWindowMain(true) {}
    int paints = 0;
    void Indicator(CRilMgr::Indicator indicator) { InvalidateIndicator(static_cast<int>(indicator)); }

protected:
    LRESULT OnPaint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        ++paints;
        return CWindowMain::OnPaint(hwnd, message, wParam, lParam);
    }
};

void SetDebugInfo(bool on) {
    CRegistrySettings::GetInstance()->SetDWORD(Settings::kDebugInfo, on ? Settings::kDebugInfoOn : 0);
}

void SetExternalPower(bool on) {
    ASSERT_TRUE(
        plat::SimulatedPhone::Get().Update([on](plat::PhoneState& state) { state.acOnline = on ? 1 : 0; }));
}

// The pixels of a client rectangle as they show on the screen, row by row.
std::vector<COLORREF> Pixels(HWND hwnd, const RECT& rect) {
    std::vector<COLORREF> pixels;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            pixels.push_back(TestDriver::ClientPixel(hwnd, x, y));
    return pixels;
}

// A text centred on white in the window's small font (bold, 12 high), as the painting draws it.
std::vector<COLORREF> TextOnWhite(const std::wstring& text, int width, int height) {
    const HDC reference = CreateCompatibleDC(HDC{});
    const HBITMAP bitmap = CreateCompatibleBitmap(HDC{}, width, height);
    const HBITMAP previousBitmap = SelectObject(reference, bitmap);
    LOGFONT font;
    font.lfHeight = 12;
    font.lfWeight = FW_BOLD;
    font.lfFaceName = L"Tahoma";
    font.lfQuality = 5;
    const HFONT small = CreateFontIndirect(font);
    const HFONT previousFont = SelectObject(reference, small);
    EXPECT_TRUE(FillRect(reference, RECT{0, 0, width, height}, HBRUSH{GetStockObject(WHITE_BRUSH).value}));
    SetBkMode(reference, TRANSPARENT);
    RECT area{0, 0, width, height};
    DrawText(reference, text, area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(GetPixel(reference, x, y));
    SelectObject(reference, previousFont);
    SelectObject(reference, previousBitmap);
    DeleteObject(small);
    DeleteObject(bitmap);
    DeleteDC(reference);
    return pixels;
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

RECT ClientRectOf(HWND parent, HWND child) {
    RECT rect;
    EXPECT_TRUE(GetWindowRect(child, rect));
    POINT corner{rect.left, rect.top};
    EXPECT_TRUE(ScreenToClient(parent, corner));
    return OffsetRectBy(rect, corner.x - rect.left, corner.y - rect.top);
}

class WindowMainPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A clean screen and queue whatever the tests before left (a quit still queued stops every run),
        // and the theme's own images: the cache is by name, and other tests cache images of their own.
        TestDriver::Reset();
        DeleteCachedImages();
        ASSERT_TRUE(Resources::Get().Load(TVX_SOURCE_DIR "/resources"));
        UnregisterClass(CWindowMain::kClassName);
        SetDebugInfo(false);
        m_window = std::make_unique<CPaintedWindow>();
        ASSERT_TRUE(m_window->Create(0, L"", 0));
        // Made after the window, so that no button listens to it.
        m_location = std::make_unique<CRilMgr>();
        ShowWindow(hwnd(), SW_SHOW);
        // No focused button writes its top text over the window's own painting.
        SetFocus(HWND{});
        m_window->SetTopText(L"");
        Repaint();
    }
    void TearDown() override {
        m_phone.reset();
        m_location.reset();
        m_window.reset();
        SetDebugInfo(false);
        SetExternalPower(false);
        TestDriver::Reset();
        UnregisterClass(CWindowMain::kClassName);
    }

    HWND hwnd() const { return m_window->GetHWND(); }
    void Repaint() {
        ASSERT_TRUE(InvalidateRect(hwnd(), nullptr, true));
        TestDriver::RunUntilIdle();
    }
    void SetLevel(bool battery, int percent) {
        if (battery)
            m_location->SetBatteryPercent(percent);
        else
            m_location->SetSignalPercent(percent);
        Repaint();
    }
    RECT Bar(bool battery) const {
        return battery ? m_window->GetBatteryBarRect() : m_window->GetSignalBarRect();
    }
    COLORREF Pixel(int x, int y) const { return TestDriver::ClientPixel(hwnd(), x, y); }

    std::unique_ptr<CPaintedWindow> m_window;
    std::unique_ptr<CRilMgr> m_location;
    std::unique_ptr<CMobilePhoneMgr> m_phone;
};

struct LevelCase {
    bool battery;
    int percent;
};

class WindowMainLevelTest : public WindowMainPaintTest, public ::testing::WithParamInterface<LevelCase> {};

// The theme's background as the window stretches it over its client area.
std::vector<COLORREF> BackgroundColumn(HWND hwnd, int x, int top, int bottom) {
    RECT client;
    EXPECT_TRUE(GetClientRect(hwnd, client));
    const HBITMAP image = LoadImageFile(TVX_SOURCE_DIR "/share/themes/default/qvga/background.png");
    EXPECT_TRUE(image);
    BITMAP info{};
    EXPECT_TRUE(GetObject(image, info));
    const HBITMAP stretched = CreateCompatibleBitmap(HDC{}, client.right, client.bottom);
    const HDC source = CreateCompatibleDC(HDC{});
    const HDC target = CreateCompatibleDC(HDC{});
    const HBITMAP previousSource = SelectObject(source, image);
    const HBITMAP previousTarget = SelectObject(target, stretched);
    EXPECT_TRUE(StretchBlt(target, 0, 0, client.right, client.bottom, source, 0, 0, info.bmWidth,
                           info.bmHeight, SRCCOPY));
    std::vector<COLORREF> column;
    for (int y = top; y < bottom; ++y)
        column.push_back(GetPixel(target, x, y));
    SelectObject(target, previousTarget);
    SelectObject(source, previousSource);
    DeleteDC(target);
    DeleteDC(source);
    DeleteObject(stretched);
    DeleteObject(image);
    return column;
}

TEST_P(WindowMainLevelTest, FillHeightFollowsTheLevel) {
    const LevelCase c = GetParam();
    SetLevel(c.battery, c.percent);
    const RECT bar = Bar(c.battery);
    ASSERT_FALSE(bar.empty());
    const int x = (bar.left + bar.right) / 2;
    // Inside the frame, what is not filled shows the background.
    const std::vector<COLORREF> empty = BackgroundColumn(hwnd(), x, bar.top + 1, bar.bottom - 1);

    const int fillTop = bar.bottom - bar.height() * c.percent / 100;
    for (int y = bar.top + 1; y < bar.bottom - 1; ++y) {
        const bool filled = Pixel(x, y) != empty[y - bar.top - 1];
        EXPECT_EQ(filled, y >= fillTop) << "row " << y << " at " << c.percent << "%";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, WindowMainLevelTest,
                         ::testing::Values(LevelCase{true, 0}, LevelCase{true, 50}, LevelCase{true, 100},
                                           LevelCase{false, 0}, LevelCase{false, 50}, LevelCase{false, 100}));

TEST_F(WindowMainPaintTest, GradientRunsFromTheBeginColourAtTheTopToTheEndColourAtTheBottom) {
    struct Case {
        bool battery;
        COLORREF begin, end;
    };
    // The default theme's colours.
    const Case cases[] = {
        {true, RGB(150, 230, 120), RGB(40, 160, 70)},
        {false, RGB(140, 200, 255), RGB(40, 100, 210)},
    };
    for (const Case& c : cases) {
        SetLevel(c.battery, 100);
        const RECT bar = Bar(c.battery);
        const int x = (bar.left + bar.right) / 2;
        EXPECT_EQ(Pixel(x, bar.top), c.begin) << c.battery;
        // The lowest row of the gradient is one step short of the end colour at most.
        EXPECT_TRUE(Near(Pixel(x, bar.bottom - 2), c.end, 4))
            << c.battery << " " << std::hex << Pixel(x, bar.bottom - 2);
    }
}

TEST_F(WindowMainPaintTest, ACIconReplacesTheBatteryIconOnExternalPower) {
    struct Case {
        bool external;
        const char* image;
    };
    const Case cases[] = {{true, "ac.png"}, {false, "battery.png"}};
    for (const Case& c : cases) {
        m_phone.reset();
        SetExternalPower(c.external);
        m_phone = std::make_unique<CMobilePhoneMgr>();
        m_phone->Initialize();
        ASSERT_EQ(m_phone->GetOnExternalPower(), c.external ? 1 : 0);
        Repaint();

        const HBITMAP image =
            LoadImageFile(std::string(TVX_SOURCE_DIR "/share/themes/default/qvga/") + c.image);
        ASSERT_TRUE(image) << c.image;
        const HDC source = CreateCompatibleDC(HDC{});
        const HBITMAP previous = SelectObject(source, image);
        BITMAP info;
        ASSERT_TRUE(GetObject(image, info));
        const RECT icon = m_window->GetBatteryIconRect();
        ASSERT_EQ(icon.width(), info.bmWidth);
        ASSERT_EQ(icon.height(), info.bmHeight);
        int differing = 0;
        int drawn = 0;
        for (int y = 0; y < info.bmHeight; ++y)
            for (int x = 0; x < info.bmWidth; ++x) {
                const COLORREF expected = GetPixel(source, x, y);
                if (expected == RGB(255, 255, 255))
                    continue; // transparent
                ++drawn;
                differing += Pixel(icon.left + x, icon.top + y) != expected ? 1 : 0;
            }
        EXPECT_GT(drawn, 0) << c.image;
        EXPECT_EQ(differing, 0) << c.image;
        SelectObject(source, previous);
        DeleteDC(source);
        DeleteObject(image);
    }
}

TEST_F(WindowMainPaintTest, DebugLineShowsOnlyInDebugMode) {
    ASSERT_TRUE(PostMessage(hwnd(), CWindowMain::kMsgPendingCommands, 2, 0));
    ASSERT_TRUE(PostMessage(hwnd(), CWindowMain::kMsgExecutedCommands, 15, 0));
    OwnNotifications::Entry first;
    first.startTime.year = 2026;
    first.startTime.day = 7;
    first.startTime.hour = 18;
    first.startTime.minute = 30;
    m_window->SetNotificationsDebugInfo({first, OwnNotifications::Entry{}, OwnNotifications::Entry{}});
    Repaint();
    const RECT debug = m_window->GetDebugRect();
    ASSERT_FALSE(debug.empty());
    const std::vector<COLORREF> off = Pixels(hwnd(), debug);

    // White, with the text centred in the window's small font.
    const std::vector<COLORREF> expected = TextOnWhite(L"2-15-3[07-18:30:00]", debug.width(), debug.height());

    SetDebugInfo(true);
    Repaint();
    EXPECT_EQ(Pixels(hwnd(), debug), expected);
    EXPECT_NE(off, expected);

    SetDebugInfo(false);
    Repaint();
    EXPECT_EQ(Pixels(hwnd(), debug), off);
}

TEST_F(WindowMainPaintTest, PlaceTextTakesTheSkinsAreaAndColour) {
    // The default theme's place-text area and its colour; the window's own black is not used.
    const std::vector<COLORREF> band = Pixels(hwnd(), RECT{0, 97, 240, 112});
    EXPECT_NE(std::find(band.begin(), band.end(), RGB(30, 40, 60)), band.end());
    EXPECT_EQ(std::find(band.begin(), band.end(), RGB(0, 0, 0)), band.end());
}

TEST_F(WindowMainPaintTest, LevelChangeRepaintsOnlyItsStrip) {
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd(), client));
    struct Case {
        CRilMgr::Indicator indicator;
        RECT expected; // icon, bar and percentage of the default theme together
    };
    const Case cases[] = {
        {CRilMgr::Indicator::Battery, RECT{0, 4, 30, 80}},
        {CRilMgr::Indicator::Signal, RECT{210, 4, 240, 80}},
        {CRilMgr::Indicator::MainWindow, client},
    };
    for (const Case& c : cases) {
        m_window->Indicator(c.indicator);
        RECT invalid;
        ASSERT_TRUE(GetUpdateRect(hwnd(), &invalid, false));
        EXPECT_EQ(invalid, c.expected) << static_cast<int>(c.indicator);
        TestDriver::RunUntilIdle();
    }
    // A change of external power swaps the battery icon: its strip, not the whole window.
    m_window->StatusChanged(0, CMgr::kIdPhone, 1);
    RECT invalid;
    ASSERT_TRUE(GetUpdateRect(hwnd(), &invalid, false));
    EXPECT_EQ(invalid, cases[0].expected);
}

TEST_F(WindowMainPaintTest, BurstOfLevelChangesCostsOneRepaint) {
    const int before = m_window->paints;
    for (int i = 0; i < 100; ++i) {
        const bool battery = i % 2 == 0;
        if (battery)
            m_location->SetBatteryPercent(i);
        else
            m_location->SetSignalPercent(i);
        m_window->Indicator(battery ? CRilMgr::Indicator::Battery : CRilMgr::Indicator::Signal);
    }
    TestDriver::RunUntilIdle();
    EXPECT_EQ(m_window->paints - before, 1);
}

// The buttons other than the place one, in list order: automatic ones flow from the bottom left in the
// window's button size, the others keep their skin place but take their room in the flow.
void ExpectFlowLayout(CWindowMain& window, int buttonWidth, int buttonHeight, const std::string& screen) {
    const HWND hwnd = window.GetHWND();
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd, client));
    int x = 0;
    int y = client.bottom - (window.GetResolutionMode() == CBaseWindow::kResolutionHigh ? 50 : 25);
    int flowTop = 0;
    int laidOut = 0;
    for (CButtonOwnDrawImage* button : window.GetButtons()) {
        ASSERT_NE(button, nullptr);
        if (button == static_cast<CButtonOwnDrawImage*>(window.GetPlaceButton()))
            continue;
        const CSkinRect& skin = button->GetRect();
        const bool automatic = button->IsAutoLocate();
        const int width = automatic ? buttonWidth : skin.cx;
        const int height = automatic ? buttonHeight : skin.cy;
        if (x > client.right - width) {
            x = 0;
            y -= height;
        }
        const RECT expected = automatic ? RECT{x, y - height, x + width, y}
                                        : RECT{skin.x, skin.y, skin.x + width, skin.y + height};
        EXPECT_EQ(ClientRectOf(hwnd, button->GetHWND()), expected) << screen << " " << button->GetConfigId();
        flowTop = y - height;
        x += width;
        ++laidOut;
    }
    EXPECT_EQ(laidOut, 8) << screen;
    EXPECT_EQ(window.GetFlowTop(), flowTop) << screen;
}

// Every shipped screen class and orientation, each after one of another orientation, since only a change of
// orientation lays the window out again. The square skin is drawn for 240x240.
TEST_F(WindowMainPaintTest, LayoutFlowsAutomaticButtonsKeepsSkinPlacesAndCentresThePlace) {
    struct Case {
        int width, height;
        int buttonWidth, buttonHeight; // of an automatically placed button
    };
    const Case cases[] = {
        {240, 320, 60, 65}, {320, 240, 40, 45}, {240, 240, 40, 45}, {480, 640, 60, 65}, {640, 480, 60, 65},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Screen::Get().SetSize(c.width, c.height));
        TestDriver::RunUntilIdle();
        const std::string screen = std::to_string(c.width) + "x" + std::to_string(c.height);
        ExpectFlowLayout(*m_window, c.buttonWidth, c.buttonHeight, screen);
        // The shipped skins place the place button themselves, centred.
        RECT client;
        ASSERT_TRUE(GetClientRect(hwnd(), client));
        const CSkinRect& skin = m_window->GetPlaceButton()->GetRect();
        const RECT place = ClientRectOf(hwnd(), m_window->GetPlaceButton()->GetHWND());
        EXPECT_EQ(place, (RECT{skin.x, skin.y, skin.x + skin.cx, skin.y + skin.cy})) << screen;
        EXPECT_EQ(place.left + place.right, client.right) << screen;
    }
}

// The shipped theme on every screen: what the window paints (read back from where it painted it, debug line
// and top text included, and the band of the new-version notice under the place text) lies inside the
// window, nothing overlaps anything else, and the background covers all of it. Each screen comes after one
// of another orientation, since only such a change lays out again.
TEST_F(WindowMainPaintTest, OnEveryScreenThePaintedElementsStayInsideAndApart) {
    const std::pair<int, int> screens[] = {{240, 320}, {320, 240}, {240, 240},
                                           {480, 640}, {640, 480}, {480, 480}};
    SetDebugInfo(true);
    for (const auto& [width, height] : screens) {
        const std::string screen = std::to_string(width) + "x" + std::to_string(height);
        ASSERT_TRUE(Screen::Get().SetSize(width, height));
        TestDriver::RunUntilIdle();
        CButtonOwnDrawImage* place = m_window->GetPlaceButton();
        SetFocus(place->GetHWND());
        m_window->SetTopText(L"Unknown");
        Repaint();

        RECT client;
        ASSERT_TRUE(GetClientRect(hwnd(), client));
        std::vector<std::pair<std::string, RECT>> painted = {
            {"battery icon", m_window->GetBatteryIconRect()}, {"signal icon", m_window->GetSignalIconRect()},
            {"battery bar", m_window->GetBatteryBarRect()},   {"signal bar", m_window->GetSignalBarRect()},
            {"debug line", m_window->GetDebugRect()},         {"top text", m_window->GetTopTextRect()},
            {"place text", m_window->GetPlaceTextRect()},
        };
        const auto percentage = [](const CBarConfigXML& bar) {
            const CSkinRect& at = bar.GetPercentage().rectangle;
            return RECT{at.x, at.y, at.x + at.cx, at.y + at.cy};
        };
        const RECT placeText = m_window->GetPlaceTextRect();
        const RECT notice{placeText.left, placeText.bottom + 1, placeText.right,
                          placeText.bottom + 1 + placeText.height()};
        painted.emplace_back("new-version notice", notice);
        painted.emplace_back("battery percentage", percentage(m_window->GetBatteryBar()));
        painted.emplace_back("signal percentage", percentage(m_window->GetSignalBar()));
        for (CButtonOwnDrawImage* button : m_window->GetButtons())
            painted.emplace_back("button " + plat::WideToUtf8(button->GetConfigId()),
                                 ClientRectOf(hwnd(), button->GetHWND()));

        // Read top down: the top text, the place button, its place text, the notice, then the buttons in
        // full rows.
        const RECT placeButton = ClientRectOf(hwnd(), place->GetHWND());
        EXPECT_LE(m_window->GetTopTextRect().bottom, placeButton.top) << screen;
        EXPECT_GE(m_window->GetPlaceTextRect().top, placeButton.bottom) << screen;
        std::map<int, int> rows; // buttons by their top
        for (CButtonOwnDrawImage* button : m_window->GetButtons())
            if (button != place)
                ++rows[ClientRectOf(hwnd(), button->GetHWND()).top];
        for (const auto& [top, count] : rows)
            EXPECT_EQ(count, 8 / static_cast<int>(rows.size())) << screen << " row at " << top;
        EXPECT_GE(rows.begin()->first, notice.bottom) << screen;

        const RECT background = m_window->GetBackgroundRect();
        EXPECT_EQ(IntersectRects(background, client), client) << screen << " background";
        for (std::size_t i = 0; i < painted.size(); ++i) {
            const auto& [name, rect] = painted[i];
            EXPECT_FALSE(rect.empty()) << screen << " " << name;
            EXPECT_EQ(IntersectRects(rect, client), rect) << screen << " " << name << " leaves the window";
            for (std::size_t j = i + 1; j < painted.size(); ++j)
                EXPECT_TRUE(IntersectRects(rect, painted[j].second).empty())
                    << screen << " " << name << " overlaps " << painted[j].first;
        }
    }
}

// A skin that leaves the bars, the battery icon and the place button to the window (see the fixture).
class WindowMainAutomaticSkinTest : public WindowMainPaintTest {
protected:
    static constexpr const wchar_t* kTheme = L"paint-fixture";

    void SetUp() override {
        const std::filesystem::path folder = plat::ProgramFolder() / "themes" / kTheme / "qvga";
        std::filesystem::create_directories(folder);
        const std::filesystem::path images = TVX_SOURCE_DIR "/share/themes/default/qvga";
        for (const auto& entry : std::filesystem::directory_iterator(images))
            if (entry.path().extension() == ".png")
                std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(TVX_SOURCE_DIR "/tests/fixtures/shell/paint/qvga/skin.xml",
                                   folder / "skin.xml", std::filesystem::copy_options::overwrite_existing);
        CRegistrySettings::GetInstance()->GetString(Settings::kTheme, m_previousTheme);
        CRegistrySettings::GetInstance()->SetString(Settings::kTheme, kTheme);
        WindowMainPaintTest::SetUp();
    }
    void TearDown() override {
        WindowMainPaintTest::TearDown();
        CRegistrySettings::GetInstance()->SetString(Settings::kTheme, m_previousTheme);
    }

    // Every pixel of a client rectangle is the window's white.
    bool AllWhite(const RECT& rect) const {
        for (const COLORREF pixel : Pixels(hwnd(), rect))
            if (pixel != RGB(255, 255, 255))
                return false;
        return true;
    }

    std::wstring m_previousTheme;
};

TEST_F(WindowMainAutomaticSkinTest, IconsAndBarsArePlacedAboveTheButtons) {
    // Two rows of 65 from 25 above the bottom of the 268 high client area.
    ASSERT_EQ(m_window->GetFlowTop(), 113);
    struct Case {
        const char* what;
        RECT actual, expected;
    };
    const Case cases[] = {
        {"battery icon", m_window->GetBatteryIconRect(), RECT{1, 100, 20, 112}},
        {"signal icon", m_window->GetSignalIconRect(), RECT{215, 100, 235, 112}},
        {"battery bar", m_window->GetBatteryBarRect(), RECT{1, 1, 20, 99}},
        {"signal bar", m_window->GetSignalBarRect(), RECT{213, 1, 234, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    ExpectFlowLayout(*m_window, 60, 65, "fixture");
}

TEST_F(WindowMainAutomaticSkinTest, AutomaticPlaceButtonIsCentredAtTheTop) {
    // Around the 48x48 unknown place icon, 55 more on each side.
    EXPECT_EQ(ClientRectOf(hwnd(), m_window->GetPlaceButton()->GetHWND()), (RECT{41, 20, 199, 78}));
}

TEST_F(WindowMainAutomaticSkinTest, UnsetGradientColoursRunFromBlueToGreen) {
    SetLevel(true, 100);
    const RECT bar = m_window->GetBatteryBarRect();
    const int x = (bar.left + bar.right) / 2;
    EXPECT_EQ(Pixel(x, bar.top), RGB(0, 0, 255));
    EXPECT_TRUE(Near(Pixel(x, bar.bottom - 2), RGB(0, 255, 0), 4));
    EXPECT_EQ(Pixel(bar.left, (bar.top + bar.bottom) / 2), RGB(0, 0, 0)) << "the frame";
}

TEST_F(WindowMainAutomaticSkinTest, ImageFillShowsTheLowerPartOfTheBarImage) {
    const HBITMAP image = LoadImageFile(TVX_SOURCE_DIR "/share/themes/default/qvga/bar_signal.png");
    ASSERT_TRUE(image);
    const HDC source = CreateCompatibleDC(HDC{});
    const HBITMAP previous = SelectObject(source, image);
    // The image is drawn 1:1 at (200, 20), 14x44; half of it at 50%.
    constexpr int kLeft = 200, kTop = 20, kHeight = 44, kColumn = 5;
    SetLevel(false, 50);
    for (int row = 0; row < kHeight; ++row) {
        const COLORREF expected = row >= kHeight / 2 ? GetPixel(source, kColumn, row) : RGB(255, 255, 255);
        EXPECT_EQ(Pixel(kLeft + kColumn, kTop + row), expected) << "row " << row;
    }
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(image);
}

TEST_F(WindowMainAutomaticSkinTest, PercentageIsWrittenInTheSkinsTextArea) {
    // The fixture's battery percentage area, on the window's white.
    const RECT area{21, 80, 49, 94};
    for (const int percent : {0, 50, 100}) {
        SetLevel(true, percent);
        EXPECT_EQ(Pixels(hwnd(), area), TextOnWhite(std::to_wstring(percent), area.width(), area.height()))
            << percent;
    }
}

TEST_F(WindowMainAutomaticSkinTest, PlaceTextSitsOnePixelUnderThePlaceButton) {
    const RECT place = ClientRectOf(hwnd(), m_window->GetPlaceButton()->GetHWND());
    // The 20 pixels from one under the button, 30 in from both sides, hold the text; around them nothing.
    EXPECT_FALSE(AllWhite(RECT{30, place.bottom + 1, 210, place.bottom + 21}));
    EXPECT_TRUE(AllWhite(RECT{30, place.bottom, 210, place.bottom + 1}));
    EXPECT_TRUE(AllWhite(RECT{30, place.bottom + 21, 210, m_window->GetFlowTop()}));
}

} // namespace
