// Tests of the device buttons: for every kind, the image and the status words of each status of its
// manager, the extra image set read from the skin, and the initial statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "BaseWindowFixture.h"
#include "ShellEnvironment.h"
#include "foundation/BaseException.h"
#include "foundation/Translator.h"
#include "platform/core/Paths.h"
#include "platform/ui/TestDriver.h"
#include "platform/xml/XmlDocument.h"
#include "skin/ImageCache.h"
#include "skin/SkinXML.h"
#include "windows/ButtonBT.h"
#include "windows/ButtonBand.h"
#include "windows/ButtonConnections.h"
#include "windows/ButtonPhone.h"
#include "windows/ButtonSpeaker.h"
#include "windows/ButtonWifi.h"

namespace {

using namespace plat::ui;

constexpr const char* kImageNames[] = {"h21_off_u.png", "h21_off_p.png", "h21_on_p.png",   "h21_on_u.png",
                                       "h21_dis.png",   "h21_extra.png", "h21_extra_p.png"};

std::filesystem::path ImageFolder() {
    return plat::DeviceFolder() / "h21images";
}

void WriteImage(const std::string& name) {
    const HBITMAP bitmap = CreateBitmap(20, 20, 1, 32);
    std::string error;
    ASSERT_TRUE(SaveBitmapPng(bitmap, ImageFolder() / name, &error)) << error;
    DeleteObject(bitmap);
}

// Every kind's element; the band's gives only its extra pressed image.
constexpr const char* kSkin = R"(<tavrenolix>
  <button id="band"><image id="auto_pressed">h21_extra_p.png</image></button>
  <button id="bt"/><button id="connections"/><button id="phone"/><button id="speaker"/><button id="wifi"/>
</tavrenolix>)";

class TestSkin : public CSkinXML {
public:
    TestSkin() { EXPECT_TRUE(m_buttons.loadFromString(kSkin)); }
    plat::xml::XmlNode GetButtonElement(const std::wstring& configId) override {
        return m_buttons.documentElement().childWithAttribute(L"button", L"id", configId);
    }
    void GetThemeDirectory(std::wstring& path) override { path = plat::PhonePath(ImageFolder()) + L"\\"; }

private:
    plat::xml::XmlDocument m_buttons;
};

enum Kind { kBand, kBT, kConnections, kPhone, kSpeaker, kWifi };
constexpr const wchar_t* kConfigIds[] = {L"band", L"bt", L"connections", L"phone", L"speaker", L"wifi"};

std::unique_ptr<CButtonDevice> MakeButton(Kind kind, CBaseWindow* parent) {
    const wchar_t* ou = L"h21_off_u.png";
    const wchar_t* op = L"h21_off_p.png";
    const wchar_t* np = L"h21_on_p.png";
    const wchar_t* nu = L"h21_on_u.png";
    const wchar_t* dis = L"h21_dis.png";
    const wchar_t* extra = L"h21_extra.png";
    std::unique_ptr<CButtonDevice> button;
    switch (kind) {
    case kBand:
        button = std::make_unique<CButtonBand>(parent, 0, 0, 60, 65, 0, ou, op, np, nu, dis, extra, L"Band",
                                               110, true, true, 8);
        break;
    case kBT:
        button = std::make_unique<CButtonBT>(parent, 0, 0, 60, 65, 0, ou, op, np, nu, dis, extra, L"BT", 103,
                                             true, true, 8);
        break;
    case kConnections:
        button = std::make_unique<CButtonConnections>(parent, 0, 0, 60, 65, 0, ou, op, np, nu, dis, L"Conn",
                                                      108, true, true, 8);
        break;
    case kPhone:
        button = std::make_unique<CButtonPhone>(parent, 0, 0, 60, 65, 0, ou, op, np, nu, dis, L"Phone", 107,
                                                true, true, 8);
        break;
    case kSpeaker:
        button = std::make_unique<CButtonSpeaker>(parent, 0, 0, 60, 65, 0, ou, op, np, nu, dis, extra,
                                                  L"Sound", 104, true, true, 8);
        break;
    case kWifi:
        button = std::make_unique<CButtonWifi>(parent, 0, 0, 60, 65, 0, ou, op, np, nu, dis, L"Wifi", 105,
                                               true, true, 8);
        break;
    }
    button->SetConfigId(kConfigIds[kind]);
    return button;
}

class DeviceButtonsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::filesystem::create_directories(ImageFolder());
        for (const char* name : kImageNames)
            WriteImage(name);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(ImageFolder()); }

    void SetUp() override {
        ShellEnvironment::ClearBoxes();
        SetMainWindowSkin(&skin);
        window = std::make_unique<CTestWindow>();
        window->skin = &skin;
        ASSERT_TRUE(window->Create(0, L"", SW_SHOW));
    }
    void TearDown() override {
        button.reset();
        window.reset();
        SetMainWindowSkin(nullptr);
        TestDriver::Reset();
    }
    CButtonDevice& Created(Kind kind) {
        button = MakeButton(kind, window.get());
        EXPECT_TRUE(button->Create());
        return *button;
    }
    static HBITMAP Image(CButtonDevice& button, bool pressed) {
        int w, h, x, y, r, g, b;
        return button.GetImage(pressed, w, h, x, y, r, g, b);
    }

    TestSkin skin;
    std::unique_ptr<CTestWindow> window;
    std::unique_ptr<CButtonDevice> button;
};

struct StatusCase {
    const char* name;
    Kind kind;
    int status;
    const wchar_t* unpressed; // image file shown unpressed
    const wchar_t* pressed;   // and pressed
    const wchar_t* text;      // translated key, or "??" as it is
};

class DeviceButtonStatusTest : public DeviceButtonsTest, public ::testing::WithParamInterface<StatusCase> {};

constexpr const wchar_t* kOff[] = {L"h21_off_u.png", L"h21_off_p.png"};
constexpr const wchar_t* kOn[] = {L"h21_on_u.png", L"h21_on_p.png"};
constexpr const wchar_t* kDis[] = {L"h21_dis.png", L"h21_dis.png"};
constexpr const wchar_t* kExtra[] = {L"h21_extra.png", L"h21_extra.png"};
// The band's skin names its own auto/pressed image and keeps the constructor's for auto/unpressed.
constexpr const wchar_t* kBandAuto[] = {L"h21_extra.png", L"h21_extra_p.png"};

#define CASE(name, kind, status, images, text)                                                               \
    StatusCase {                                                                                             \
        name, kind, status, images[0], images[1], text                                                       \
    }

TEST_P(DeviceButtonStatusTest, ShowsTheImageAndWordsOfTheStatus) {
    const StatusCase& c = GetParam();
    CButtonDevice& device = Created(c.kind);

    device.StatusChanged(c.status, 0, 0);

    EXPECT_EQ(Image(device, false), LoadImageCached(c.unpressed));
    EXPECT_EQ(Image(device, true), LoadImageCached(c.pressed));
    const std::wstring expected =
        std::wstring(c.text) == L"??" ? std::wstring(L"??") : CTranslator::GetInstance()->GetText(c.text);
    EXPECT_EQ(device.GetTextStatus(), expected);
    // Only -1 disables the window.
    EXPECT_EQ(IsWindowEnabled(device.GetHWND()), c.status != CButtonOwnDrawImage::kStatusDisabled);
    EXPECT_TRUE(ShellEnvironment::Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceButtonStatusTest,
    ::testing::Values(
        CASE("BandDisabled", kBand, -1, kDis, L"DISABLED"),
        CASE("BandAuto", kBand, 0, kBandAuto, L"BAND AUTO"), CASE("Band2G", kBand, 1, kOff, L"BAND 2G"),
        CASE("Band3G", kBand, 2, kOn, L"BAND 3G"), CASE("BandOther", kBand, 3, kDis, L"??"),
        CASE("BTDisabled", kBT, -1, kDis, L"DISABLED"), CASE("BTOff", kBT, 0, kOff, L"OFF"),
        CASE("BTOn", kBT, 1, kOn, L"ON"), CASE("BTDiscoverable", kBT, 2, kExtra, L"DISCOVERABLE"),
        CASE("BTNotYetRead", kBT, -2, kDis, L"??"),
        CASE("ConnectionsDisabled", kConnections, -1, kDis, L"DISABLED"),
        CASE("ConnectionsZeroLooksDisabled", kConnections, 0, kDis, L"DISABLED"),
        CASE("ConnectionsOff", kConnections, 1, kOff, L"OFF"),
        CASE("ConnectionsOn", kConnections, 2, kOn, L"ON"),
        CASE("ConnectionsOther", kConnections, 5, kDis, L"??"),
        CASE("PhoneDisabled", kPhone, -1, kDis, L"DISABLED"), CASE("PhoneOn", kPhone, 0, kOn, L"ON"),
        CASE("PhoneOff", kPhone, 1, kOff, L"OFF"), CASE("PhoneTwo", kPhone, 2, kOn, L"OFF"),
        CASE("PhoneLineNotOpened", kPhone, 4, kOn, L"OFF"), CASE("PhoneStarting", kPhone, 6, kOn, L"OFF"),
        CASE("SpeakerDisabled", kSpeaker, -1, kDis, L"DISABLED"),
        CASE("SpeakerOff", kSpeaker, 0, kOff, L"OFF"),
        CASE("SpeakerVibrate", kSpeaker, 1, kExtra, L"VIBRATE"), CASE("SpeakerOn", kSpeaker, 2, kOn, L"ON"),
        CASE("SpeakerOther", kSpeaker, 3, kDis, L"??"), CASE("WifiDisabled", kWifi, -1, kDis, L"DISABLED"),
        CASE("WifiOff", kWifi, 0, kOff, L"OFF"), CASE("WifiOn", kWifi, 1, kOn, L"ON"),
        CASE("WifiUnknown", kWifi, 2, kDis, L"UNKNOWN"), CASE("WifiOther", kWifi, 7, kDis, L"UNKNOWN")),
    [](const auto& info) { return info.param.name; });

TEST_F(DeviceButtonsTest, KindsWithAnExtraSetReadItsSkinImages) {
    CButtonDevice& band = Created(kBand);

    EXPECT_EQ(band.GetExtraImage(CButtonDevice::kExtraPressed).fileName, L"h21_extra_p.png");
    EXPECT_EQ(band.GetExtraImage(CButtonDevice::kExtraUnpressed).fileName, L"h21_extra.png");
}

TEST_F(DeviceButtonsTest, InitialStatuses) {
    // No Wi-Fi manager exists here: the Wi-Fi button starts off; connections start at 1.
    EXPECT_EQ(MakeButton(kConnections, window.get())->GetStatus(), 1);
    EXPECT_EQ(MakeButton(kWifi, window.get())->GetStatus(), 0);
    EXPECT_EQ(MakeButton(kBand, window.get())->GetStatus(), 0);
}

TEST_F(DeviceButtonsTest, AMissingExtraImageFailsCreation) {
    button = std::make_unique<CButtonSpeaker>(
        window.get(), 0, 0, 60, 65, 0, L"h21_off_u.png", L"h21_off_p.png", L"h21_on_p.png", L"h21_on_u.png",
        L"h21_dis.png", L"h21_missing.png", L"Sound", 104, true, true, 8);
    button->SetConfigId(L"speaker");

    EXPECT_THROW(button->Create(), CBaseException);
}

TEST_F(DeviceButtonsTest, AFocusedButtonShowsItsStatusWordsInTheTopText) {
    CButtonDevice& speaker = Created(kSpeaker);
    speaker.StatusChanged(1, 0, 0);
    SetFocus(speaker.GetHWND());
    TestDriver::RunUntilIdle();

    ASSERT_FALSE(window->topTexts.empty());
    EXPECT_EQ(window->topTexts.back(), L"Sound - " + CTranslator::GetInstance()->GetText(L"VIBRATE"));
    EXPECT_TRUE(ShellEnvironment::Boxes().empty());
}

} // namespace
