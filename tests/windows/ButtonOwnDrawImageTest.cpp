// Tests of the owner-drawn button: the skin values it reads, status changes from another thread, the
// disabled status, chosen pixels of its borders, fills and state images on the headless screen, a tap,
// the keys it hands to its parent, the top text, and an image that cannot be loaded.
#include "windows/ButtonOwnDrawImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "BaseWindowFixture.h"
#include "ShellEnvironment.h"
#include "foundation/BaseException.h"
#include "foundation/Translator.h"
#include "platform/core/Paths.h"
#include "platform/ui/TestDriver.h"
#include "platform/xml/XmlDocument.h"
#include "skin/ImageCache.h"
#include "skin/SkinXML.h"

namespace {

using namespace plat::ui;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr int kButtonId = 4711;
constexpr POINT kAt{10, 10};

std::filesystem::path ImageFolder() {
    return plat::DeviceFolder() / "h17images";
}
std::filesystem::path EmptyFolder() {
    return plat::DeviceFolder() / "h17empty";
}

void WriteSolidImage(const std::string& name, COLORREF colour) {
    const HBITMAP bitmap = CreateBitmap(20, 20, 1, 32);
    const HDC dc = CreateCompatibleDC(HDC{});
    const HBITMAP previous = SelectObject(dc, bitmap);
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, RECT{0, 0, 20, 20}, brush);
    SelectObject(dc, previous);
    DeleteObject(brush);
    DeleteDC(dc);
    std::string error;
    ASSERT_TRUE(SaveBitmapPng(bitmap, ImageFolder() / name, &error)) << error;
    DeleteObject(bitmap);
}

// The installed skin for everything else; the buttons' elements and the images from the test's files.
CSkinFont Font(int size, int bold, const std::wstring& family, CSkinRGB colour) {
    CSkinFont font;
    font.size = size;
    font.bold = bold;
    font.family = family;
    font.colour = colour;
    return font;
}

class FixtureSkin : public CSkinXML {
public:
    explicit FixtureSkin(std::filesystem::path imageFolder) : m_imageFolder(std::move(imageFolder)) {
        const auto result =
            m_buttons.load(std::filesystem::path(TVX_SOURCE_DIR) / "tests/fixtures/windows/button_skin.xml");
        EXPECT_TRUE(result) << result.message();
    }
    plat::xml::XmlNode GetButtonElement(const std::wstring& configId) override {
        return m_buttons.documentElement().childWithAttribute(L"button", L"id", configId);
    }
    void GetThemeDirectory(std::wstring& path) override { path = plat::PhonePath(m_imageFolder) + L"\\"; }

private:
    std::filesystem::path m_imageFolder;
    plat::xml::XmlDocument m_buttons;
};

class ButtonOwnDrawImageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::filesystem::create_directories(ImageFolder());
        std::filesystem::create_directories(EmptyFolder());
        WriteSolidImage("h17_red.png", kRed);
        WriteSolidImage("h17_green.png", kGreen);
        WriteSolidImage("h17_blue.png", kBlue);
        WriteSolidImage("question.png", kGrey);
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(ImageFolder());
        std::filesystem::remove_all(EmptyFolder());
    }

    void SetUp() override {
        ShellEnvironment::ClearBoxes();
        skin = std::make_unique<FixtureSkin>(ImageFolder());
        SetMainWindowSkin(skin.get());
        window = std::make_unique<CTestWindow>();
        window->skin = skin.get();
        ASSERT_TRUE(window->Create(0, L"", SW_SHOW));
    }
    void TearDown() override {
        buttons.clear();
        window.reset();
        SetMainWindowSkin(nullptr);
        TestDriver::Reset();
    }

    CButtonOwnDrawImage& Make(const std::wstring& configId, bool stretch = false, int margin = 0,
                              const wchar_t* caption = L"Cap") {
        buttons.push_back(std::make_unique<CButtonOwnDrawImage>(
            window.get(), kAt.x, kAt.y, 60, 65, 0, L"h17_red.png", L"h17_blue.png", L"h17_blue.png",
            L"h17_green.png", L"h17_blue.png", caption, kButtonId + static_cast<int>(buttons.size()), stretch,
            false, margin, nullptr));
        buttons.back()->SetConfigId(configId);
        return *buttons.back();
    }
    CButtonOwnDrawImage& Created(const std::wstring& configId, bool stretch = false, int margin = 0) {
        CButtonOwnDrawImage& button = Make(configId, stretch, margin);
        EXPECT_TRUE(button.Create());
        TestDriver::RunUntilIdle();
        return button;
    }
    // A pixel of the button at a point of its own.
    COLORREF At(const CButtonOwnDrawImage& button, int x, int y) {
        const RECT where = ChildRect(window->GetHWND(), button.GetHWND());
        return TestDriver::ClientPixel(window->GetHWND(), where.left + x, where.top + y);
    }

    std::unique_ptr<FixtureSkin> skin;
    std::unique_ptr<CTestWindow> window;
    std::vector<std::unique_ptr<CButtonOwnDrawImage>> buttons;
};

TEST_F(ButtonOwnDrawImageTest, ReadsEveryValueTheSkinGives) {
    CButtonOwnDrawImage& button = Make(L"skinned");

    button.GetConfigFromXML();

    EXPECT_EQ(button.GetRect(), (CSkinRect{10, 20, 50, 40}));
    EXPECT_EQ(button.GetTopTextArea().rectangle, (CSkinRect{5, 1, 100, 18}));
    EXPECT_EQ(button.GetTopTextArea().font, Font(12, 400, L"DejaVu Sans", CSkinRGB{1, 2, 3}));
    EXPECT_EQ(button.GetSkinImage(CButtonOwnDrawImage::kOffUnpressed),
              (CSkinImage{CSkinRect{2, 3, 4, 5}, L"h17_red.png", CSkinRGB{255, 0, 255}}));
    // Present but empty replaces the constructor's name; absent keeps it.
    EXPECT_EQ(button.GetSkinImage(CButtonOwnDrawImage::kDisabled).fileName, L"");
    EXPECT_EQ(button.GetSkinImage(CButtonOwnDrawImage::kOnUnpressed).fileName, L"h17_green.png");
    EXPECT_EQ(button.GetStateLook(CButtonOwnDrawImage::kFocusedUnpressed).borderWidth, 4);
    EXPECT_EQ(button.GetStateLook(CButtonOwnDrawImage::kFocusedUnpressed).border, (CSkinRGB{200, 0, 0}));
    EXPECT_EQ(button.GetStateLook(CButtonOwnDrawImage::kNotFocusedUnpressed).brush, (CSkinRGB{250, 250, 0}));
    EXPECT_EQ(button.GetFont(), Font(9, 700, L"Sans", CSkinRGB{0, 0, 0}));
    EXPECT_TRUE(button.HasBorder());
    EXPECT_TRUE(button.HasText()); // "No" is not the exact "no"
    EXPECT_FALSE(button.IsAutoLocate());
    EXPECT_TRUE(button.IsTransparent());
}

TEST_F(ButtonOwnDrawImageTest, WithoutItsElementTheButtonKeepsTheConstructorValues) {
    CButtonOwnDrawImage& button = Make(L"not_in_the_skin");

    button.GetConfigFromXML();

    EXPECT_EQ(button.GetRect(), (CSkinRect{kAt.x, kAt.y, 60, 65}));
    EXPECT_EQ(button.GetStateLook(CButtonOwnDrawImage::kFocusedPressed).borderWidth, -1);
    EXPECT_TRUE(button.IsAutoLocate());
    EXPECT_FALSE(button.IsTransparent());
}

TEST_F(ButtonOwnDrawImageTest, CreateRegistersTheButtonWithItsParent) {
    CButtonOwnDrawImage& button = Created(L"plain");

    EXPECT_EQ(window->GetButtonMap().at(button.GetHWND()), &button);
    EXPECT_EQ(GetDlgCtrlID(button.GetHWND()), kButtonId);
}

struct PixelCase {
    const char* name;
    std::wstring configId;
    bool focused;
    POINT at;
    COLORREF expected;
};

class ButtonPixelTest : public ButtonOwnDrawImageTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(ButtonPixelTest, DrawsTheBorderFillAndImageOfItsState) {
    const PixelCase& c = GetParam();
    CButtonOwnDrawImage& button = Created(c.configId);
    if (c.focused) {
        SetFocus(button.GetHWND());
        TestDriver::RunUntilIdle();
    }
    EXPECT_EQ(At(button, c.at.x, c.at.y), c.expected);
    EXPECT_TRUE(ShellEnvironment::Boxes().empty());
}

// Opaque images stand centred 5 below the top: a 20x20 image of a 60-wide button covers x 20..39, y 5..24.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonPixelTest,
    ::testing::Values(
        PixelCase{"NotFocusedBorder", L"plain", false, {0, 0}, RGB(100, 100, 200)},
        PixelCase{"NotFocusedFill", L"plain", false, {1, 1}, RGB(150, 150, 255)},
        PixelCase{"FocusedBorderOuter", L"plain", true, {0, 0}, RGB(29, 184, 226)},
        PixelCase{"FocusedBorderIsThreeWide", L"plain", true, {2, 30}, RGB(29, 184, 226)},
        PixelCase{"FocusedFill", L"plain", true, {3, 30}, RGB(200, 255, 255)},
        PixelCase{"OffImage", L"plain", false, {30, 15}, kRed},
        PixelCase{"ImageStandsFiveBelowTheTop", L"plain", false, {30, 4}, RGB(150, 150, 255)},
        PixelCase{"NoBorderFillsWithoutOutline", L"noborder", false, {0, 0}, RGB(150, 150, 255)},
        PixelCase{"SkinBorderNotFocused", L"skinned", false, {0, 0}, RGB(0, 0, 200)},
        PixelCase{"SkinFillNotFocused", L"skinned", false, {1, 1}, RGB(250, 250, 0)},
        PixelCase{"SkinBorderFocused", L"skinned", true, {3, 3}, RGB(200, 0, 0)},
        PixelCase{"SkinFillFocused", L"skinned", true, {4, 4}, RGB(0, 200, 0)},
        // Transparent, not stretched: centred in the 50x40 of the skin.
        PixelCase{"TransparentImageCentred", L"skinned", false, {15, 10}, kRed},
        PixelCase{"EmptyImageNameShowsTheQuestionImage", L"emptyimage", false, {30, 15}, kGrey}),
    [](const auto& info) { return info.param.name; });

TEST_F(ButtonOwnDrawImageTest, StretchedImageWithoutSkinSizeFillsInsideTheMargin) {
    CButtonOwnDrawImage& button = Created(L"noborder", true, 8);

    // (8, 8, 44, 49): the image covers 8..51 across and 8..56 down.
    EXPECT_EQ(At(button, 8, 8), kRed);
    EXPECT_EQ(At(button, 51, 56), kRed);
    EXPECT_EQ(At(button, 7, 7), RGB(150, 150, 255));
    EXPECT_EQ(At(button, 52, 57), RGB(150, 150, 255));
}

TEST_F(ButtonOwnDrawImageTest, StatusChangeFromAnotherThreadOnlyInvalidates) {
    CButtonOwnDrawImage& button = Created(L"plain");
    ASSERT_EQ(At(button, 30, 15), kRed);

    std::thread manager([&button] { button.StatusChanged(1, 3, 0); });
    manager.join();

    EXPECT_EQ(button.GetStatus(), 1);
    RECT invalid;
    EXPECT_TRUE(GetUpdateRect(button.GetHWND(), &invalid, false));
    EXPECT_EQ(At(button, 30, 15), kRed);
    TestDriver::RunUntilIdle();
    EXPECT_EQ(At(button, 30, 15), kGreen);
}

TEST_F(ButtonOwnDrawImageTest, DisabledStatusDisablesTheWindowUntilAnotherStatusComes) {
    CButtonOwnDrawImage& button = Created(L"plain");

    button.StatusChanged(CButtonOwnDrawImage::kStatusDisabled, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(button.GetHWND()));
    EXPECT_EQ(button.GetTextStatus(), CTranslator::GetInstance()->GetText(L"DISABLED"));

    button.StatusChanged(0, 0, 0);
    EXPECT_TRUE(IsWindowEnabled(button.GetHWND()));
    EXPECT_EQ(button.GetTextStatus(), L"");
}

TEST_F(ButtonOwnDrawImageTest, ATapSendsTheCommandToTheParent) {
    CButtonOwnDrawImage& button = Created(L"plain");
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    window->onCommand = [&commands](HWND, UINT, WPARAM wParam, LPARAM lParam) -> LRESULT {
        commands.emplace_back(wParam, lParam);
        return 0;
    };
    RECT screen;
    ASSERT_TRUE(GetWindowRect(button.GetHWND(), screen));

    TestDriver::Tap(screen.left + 30, screen.top + 30);

    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].first), kButtonId);
    EXPECT_EQ(HIWORD(commands[0].first), BN_CLICKED);
    EXPECT_EQ(commands[0].second, static_cast<LPARAM>(HwndToParam(button.GetHWND())));
}

TEST_F(ButtonOwnDrawImageTest, KeyReleasesReachTheParentWhichMovesTheFocus) {
    CButtonOwnDrawImage& first = Created(L"plain");
    CButtonOwnDrawImage& second = Created(L"plain");
    SetFocus(first.GetHWND());

    TestDriver::Key(VK_DOWN);

    EXPECT_EQ(GetFocus(), second.GetHWND());
}

TEST_F(ButtonOwnDrawImageTest, AFocusedButtonHandsItsTopTextToTheMainWindow) {
    CButtonOwnDrawImage& button = Created(L"plain");

    SetFocus(button.GetHWND());
    TestDriver::RunUntilIdle();

    ASSERT_FALSE(window->topTexts.empty());
    EXPECT_EQ(window->topTexts.back(), L"Cap");
}

TEST_F(ButtonOwnDrawImageTest, CreateWithoutAParentWindowThrows) {
    CTestWindow notCreated;
    CButtonOwnDrawImage button(&notCreated, 0, 0, 60, 65, 0, L"h17_red.png", nullptr, nullptr, nullptr,
                               nullptr, nullptr, kButtonId, false, false, 0, nullptr);

    try {
        button.Create();
        ADD_FAILURE() << "Create did not throw";
    } catch (const CBaseException& fault) {
        EXPECT_EQ(fault.GetMessage(), L"Error al invocar en CButtonOwnDrawImage::Create()");
    }
    EXPECT_TRUE(notCreated.GetButtonList().empty());
}

TEST_F(ButtonOwnDrawImageTest, AnImageThatCannotBeLoadedFailsCreate) {
    // A folder without the image and without the theme's "question.png".
    FixtureSkin empty(EmptyFolder());
    SetMainWindowSkin(&empty);
    CButtonOwnDrawImage button(window.get(), 0, 0, 60, 65, 0, L"h17_nowhere.png", nullptr, nullptr, nullptr,
                               nullptr, nullptr, kButtonId, false, false, 0, nullptr);
    button.SetConfigId(L"plain");

    try {
        button.Create();
        ADD_FAILURE() << "Create did not throw";
    } catch (const CBaseException& fault) {
        EXPECT_EQ(fault.GetMessage(), plat::Format(CTranslator::GetInstance()->GetText(L"ERROR LOADING"),
                                                   std::wstring(L"h17_nowhere.png")));
    }
    SetMainWindowSkin(skin.get());
    DestroyWindow(button.GetHWND());
}

} // namespace
