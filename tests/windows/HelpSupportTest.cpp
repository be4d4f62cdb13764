// Tests of the help support: the file of the chosen language, the fall-backs to "en" and to the
// "no_help" text, refused names, and the viewer that shows the text.
#include "windows/HelpSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "BaseWindowFixture.h"
#include "ShellEnvironment.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "foundation/VornUtils.h"
#include "platform/core/Paths.h"
#include "platform/ui/TestDriver.h"
#include "windows/TextViewerWindow.h"

namespace {

using namespace plat::ui;

constexpr const wchar_t* kLanguage = L"xx";

struct HelpPage : CHelpSupport {
    std::wstring GetHelpId() override { return L"h17help"; }
};

std::filesystem::path HelpFolder() {
    return plat::ProgramFolder() / "traductions";
}

std::wstring PhoneHelpPath(const std::wstring& name) {
    return VornUtils::GetCurrentDirectory() + L"\\traductions\\" + name + L".txt";
}

class HelpSupportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The translator keeps the language it first saw: make it before the language changes.
        CTranslator::GetInstance();
        CRegistrySettings::GetInstance()->GetString(Settings::kLanguage, m_savedLanguage);
        CRegistrySettings::GetInstance()->SetString(Settings::kLanguage, kLanguage);
    }
    void TearDown() override {
        for (const auto& file : m_written)
            std::filesystem::remove(file);
        CRegistrySettings::GetInstance()->SetString(Settings::kLanguage, m_savedLanguage);
        CBaseWindow::SetMainWindow(nullptr);
        TestDriver::Reset();
    }

    void WriteHelp(const std::wstring& name) {
        const auto file = HelpFolder() / (name + L".txt");
        std::filesystem::copy_file(std::filesystem::path(TVX_SOURCE_DIR) /
                                       "tests/fixtures/windows/help_utf16.txt",
                                   file, std::filesystem::copy_options::overwrite_existing);
        m_written.push_back(file);
    }

private:
    std::wstring m_savedLanguage;
    std::vector<std::filesystem::path> m_written;
};

struct FallbackCase {
    const char* name;
    std::vector<std::wstring> files;
    std::wstring expected; // empty: no file at all
};

class HelpFallbackTest : public HelpSupportTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(HelpFallbackTest, ChoosesTheFileOfTheLanguageThenEnglishThenNoHelp) {
    for (const auto& file : GetParam().files)
        WriteHelp(file);
    HelpPage page;

    const std::wstring path = page.FindHelpPath();

    EXPECT_EQ(path, GetParam().expected.empty() ? L"" : PhoneHelpPath(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpFallbackTest,
    ::testing::Values(FallbackCase{"TheChosenLanguage", {L"h17help_xx", L"h17help_en"}, L"h17help_xx"},
                      FallbackCase{"EnglishWhenTheLanguageHasNone", {L"h17help_en"}, L"h17help_en"},
                      FallbackCase{"NoHelpOfTheLanguageWhenNeitherExists", {L"no_help_xx"}, L"no_help_xx"},
                      // The shipped no_help_en does not count: the last fall-back keeps the language.
                      FallbackCase{"NothingWhenNoHelpIsMissingToo", {}, L""}),
    [](const auto& info) { return info.param.name; });

TEST_F(HelpSupportTest, RefusesNamesThatLeaveTheHelpFolder) {
    WriteHelp(L"h17help_xx");
    HelpPage page;
    std::wstring path = L"untouched";

    EXPECT_FALSE(page.GetHelpFile(L"..\\traductions\\h17help", kLanguage, path));
    EXPECT_FALSE(page.GetHelpFile(L"h17help", L"xx/../xx", path));
    EXPECT_EQ(path, L"untouched");
}

TEST_F(HelpSupportTest, TemplateFollowsTheOrientation) {
    EXPECT_EQ(CHelpSupport::TemplateForOrientation(0), 177);
    EXPECT_EQ(CHelpSupport::TemplateForOrientation(1), 179);
    EXPECT_EQ(CHelpSupport::TemplateForOrientation(2), 178);
    EXPECT_EQ(CHelpSupport::TemplateForOrientation(3), 0);
}

TEST_F(HelpSupportTest, ShowHelpShowsTheTextInTheViewerUntilItIsClosed) {
    WriteHelp(L"h17help_xx");
    CTestWindow mainWindow;
    mainWindow.SetOrientation(CBaseWindow::kOrientationLandscape);
    CBaseWindow::SetMainWindow(&mainWindow);
    struct Shown {
        int templateId = -1;
        std::wstring title;
        std::wstring path;
        std::wstring contents;
    } shown;
    TestDriver::SetModalIdleHook([&shown](int) {
        const HWND hwnd = FindWindow(CTextViewerWindow::kClassName, L"");
        const auto* viewer = dynamic_cast<CTextViewerWindow*>(CBaseWindow::FromHandle(hwnd));
        ASSERT_NE(viewer, nullptr);
        shown = Shown{viewer->GetTemplateId(), viewer->GetTitle(), viewer->GetPath(), viewer->GetContents()};
        PostMessage(hwnd, WM_KEYDOWN, VK_RETURN, 0);
    });

    HelpPage().ShowHelp();

    EXPECT_EQ(shown.templateId, CHelpSupport::kTemplateLandscape);
    EXPECT_EQ(shown.title, CTranslator::GetInstance()->GetText(L"DIALOG_HELP_TITLE"));
    EXPECT_EQ(shown.path, PhoneHelpPath(L"h17help_xx"));
    EXPECT_EQ(shown.contents, L"First line\nSecond line: a help text.\n");
    EXPECT_FALSE(IsWindow(FindWindow(CTextViewerWindow::kClassName, L"")));
}

} // namespace
