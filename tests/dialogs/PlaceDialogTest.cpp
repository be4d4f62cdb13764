// Tests of the place dialog and the place and icon choosers over a real volume and the shipped theme:
// creating a place by the answers to its questions, the checks of the texts, editing, the icon and its
// frame, and the two choice lists.
#include "dialogs/PlaceDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "DialogFixture.h"
#include "data/DB.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "dialogs/ChooseIconDialog.h"
#include "dialogs/ChoosePlaceDialog.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/Translator.h"
#include "platform/core/Paths.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/controls/ListViewTypes.h"
#include "skin/ImageCache.h"
#include "skin/SkinXML.h"

namespace {

using namespace plat::ui;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

// Counts what the dialog tells the schedule engine.
class CTestPlaceDialog : public CPlaceDialog {
public:
    using CPlaceDialog::CPlaceDialog;
    int engineTold = 0;

protected:
    void ChangeInDB() override { ++engineTold; }
};

class PlaceDialogTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        m_volume = DialogEnvironment::DeviceFolder() / "place-dialog-test.db";
        std::filesystem::remove(m_volume);
        m_db = std::make_unique<CDB>(m_volume);
        m_db->OpenDB();
        CRegistrySettings::GetInstance()->GetString(Settings::kTheme, m_theme);
        SetMainWindowSkin(CSkinXML::GetInstance());
    }
    void TearDown() override {
        CRegistrySettings::GetInstance()->SetString(Settings::kTheme, m_theme);
        SetMainWindowSkin(nullptr);
        DialogFixture::TearDown();
        m_db->CloseDB();
        m_db.reset();
        std::filesystem::remove(m_volume);
    }

    std::vector<CStrPlace> Places() { return m_db->GetPlaces()->CopyAllRecords(); }
    std::vector<CStrPeriod> Periods() { return m_db->GetPeriods()->CopyAllRecords(); }
    CStrPlace Stored(int key) {
        CStrPlace place;
        place.SetKey(key);
        EXPECT_TRUE(m_db->GetPlaces()->FindAndFill(place)) << key;
        return place;
    }
    int Insert(const std::wstring& name, const std::wstring& image) {
        CStrPlace place(name, name + L" description", image, CStrPlace::kNoId);
        m_db->GetPlaces()->Insert(place);
        return place.GetKey();
    }

    static void Type(HWND dialog, int id, const std::wstring& text) {
        ASSERT_TRUE(TestDriver::TapControl(dialog, id));
        TestDriver::TypeText(text);
    }
    // "Save" from the right soft key's menu.
    void Save() { ASSERT_TRUE(TestDriver::SoftKey(1)); }
    void ExpectSaveChosen() {
        script->OnAny([](HWND) { EXPECT_TRUE(TestDriver::ChooseMenuItem(CPlaceDialog::kSaveCommand)); });
    }
    // A theme of the program folder without a single picture.
    void UseEmptyTheme() {
        const std::wstring name = L"empty";
        std::filesystem::create_directories(plat::ProgramFolder() / "themes" / name / "qvga");
        CRegistrySettings::GetInstance()->SetString(Settings::kTheme, name);
    }

    std::filesystem::path m_volume;
    std::unique_ptr<CDB> m_db;
    std::wstring m_theme;
};

TEST_F(PlaceDialogTest, ANewPlaceAndItsDefaultPeriodFollowTheAnswers) {
    struct Case {
        std::vector<int> answers; // to "CONFIRM CREATE DEFAULT SCHEDULE", then "CONFIRM CUSTOMIZA ACTION"
        std::size_t periods;
        int customise; // -5: untouched
    };
    const Case cases[] = {
        {{IDNO}, 0, -5},
        {{IDYES, IDNO}, 1, 0},
        {{IDYES, IDYES}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.size() * 10 + static_cast<std::size_t>(c.customise + 5));
        m_db->DeleteAll();
        CStrPlace target;
        int customise = -5;
        CTestPlaceDialog dialog(HWND{}, CPlaceDialog::kTemplates.ForDialog(), &target, true, &customise);
        boxes.ExpectBox(T(L"CONFIRM CREATE DEFAULT SCHEDULE"), c.answers[0]);
        if (c.answers.size() > 1)
            boxes.ExpectBox(T(L"CONFIRM CUSTOMIZA ACTION"), c.answers[1]);
        script->On(107, [&](HWND dlg) {
            EXPECT_EQ(GetWindowText(dlg), T(L"DIALOG_ADD_PLACE_TITLE"));
            EXPECT_EQ(GetDlgItemText(dlg, CPlaceDialog::kChangeIconButton),
                      T(L"DIALOG_ADD_PLACE_CHANGE_ICON"));
            Type(dlg, CPlaceDialog::kNameEdit, L"Home");
            Type(dlg, CPlaceDialog::kDescriptionEdit, L"My flat");
            Save();
        });
        ExpectSaveChosen();

        EXPECT_EQ(dialog.DoModal(), 1);

        const std::vector<CStrPlace> places = Places();
        ASSERT_EQ(places.size(), 1u);
        EXPECT_EQ(places[0].GetName(), L"Home");
        EXPECT_EQ(places[0].GetDescription(), L"My flat");
        EXPECT_EQ(places[0].GetImage(), L"place_unknown.png");
        EXPECT_EQ(target.GetKey(), places[0].GetKey());
        const std::vector<CStrPeriod> periods = Periods();
        ASSERT_EQ(periods.size(), c.periods);
        if (c.periods == 1) {
            EXPECT_EQ(periods[0].GetName(), T(L"NAME DEFAULT TIME FRAME"));
            EXPECT_EQ(periods[0].GetIdPlace(), places[0].GetKey());
            EXPECT_EQ(periods[0].GetBegin(), plat::SystemTime{});
            EXPECT_EQ(periods[0].GetEnd(), plat::SystemTime{});
        }
        EXPECT_EQ(customise, c.customise);
        EXPECT_EQ(dialog.engineTold, 1);
    }
}

TEST_F(PlaceDialogTest, AnEmptyNameOrDescriptionIsRefusedAndNothingIsWritten) {
    struct Case {
        const wchar_t* name;
        const wchar_t* description;
    };
    for (const Case& c : {Case{L"", L"My flat"}, Case{L"Home", L""}}) {
        const std::size_t before = Places().size();
        CStrPlace target;
        CTestPlaceDialog dialog(HWND{}, CPlaceDialog::kTemplates.ForDialog(), &target, true, nullptr);
        boxes.ExpectBox(T(L"PLEASE FILL DATA"), IDOK);
        script->On(107, [&](HWND dlg) {
            if (*c.name)
                Type(dlg, CPlaceDialog::kNameEdit, c.name);
            if (*c.description)
                Type(dlg, CPlaceDialog::kDescriptionEdit, c.description);
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(CPlaceDialog::kSaveCommand, 0), 0);
            EXPECT_TRUE(IsWindowVisible(dlg)) << "the dialog stays open";
            EXPECT_TRUE(TestDriver::SoftKey(0));
        });

        EXPECT_EQ(dialog.DoModal(), 2);
        EXPECT_EQ(Places().size(), before);
        EXPECT_EQ(dialog.engineTold, 0);
    }
}

TEST_F(PlaceDialogTest, ANameLongerThanTheTableHoldsIsCutAsItIsTyped) {
    CStrPlace target;
    CTestPlaceDialog dialog(HWND{}, CPlaceDialog::kTemplates.ForDialog(), &target, true, nullptr);
    boxes.ExpectBox(T(L"CONFIRM CREATE DEFAULT SCHEDULE"), IDNO);
    const std::wstring typed(120, L'n');
    script->On(107, [&](HWND dlg) {
        Type(dlg, CPlaceDialog::kNameEdit, typed);
        EXPECT_EQ(GetDlgItemText(dlg, CPlaceDialog::kNameEdit).size(), CTablePlaces::kMaxText);
        Type(dlg, CPlaceDialog::kDescriptionEdit, L"d");
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(CPlaceDialog::kSaveCommand, 0), 0);
    });

    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(Stored(target.GetKey()).GetName(), typed.substr(0, CTablePlaces::kMaxText));
}

// The period's insert fails after the place's row is written: the dialog ends as saved, and a second
// Save can no longer insert the place again.
TEST_F(PlaceDialogTest, AFailureAfterThePlaceIsWrittenEndsTheDialogAsSaved) {
    CStrPlace target;
    int customise = -5;
    CTestPlaceDialog dialog(HWND{}, CPlaceDialog::kTemplates.ForDialog(), &target, true, &customise);
    boxes.ExpectBox(T(L"CONFIRM CREATE DEFAULT SCHEDULE"), IDYES);
    boxes.ExpectBox(L"Error:ERROR_INVALID_HANDLE", IDOK);
    script->On(107, [&](HWND dlg) {
        Type(dlg, CPlaceDialog::kNameEdit, L"Home");
        Type(dlg, CPlaceDialog::kDescriptionEdit, L"My flat");
        m_db->GetPeriods()->CloseTable();
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(CPlaceDialog::kSaveCommand, 0), 0);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(CPlaceDialog::kSaveCommand, 0), 0);
    });

    EXPECT_EQ(dialog.DoModal(), 1);
    m_db->GetPeriods()->OpenTable();
    std::size_t homes = 0;
    for (const CStrPlace& place : Places())
        homes += place.GetName() == L"Home" ? 1 : 0;
    EXPECT_EQ(homes, 1u);
    EXPECT_TRUE(Periods().empty());
    EXPECT_EQ(customise, -5);
    EXPECT_EQ(dialog.engineTold, 1);
}

TEST_F(PlaceDialogTest, EditingAPlaceWithoutAnImageShowsAndStoresTheUnknownOne) {
    const int key = Insert(L"Cabin", L"");
    CStrPlace target;
    target.SetKey(key);
    CTestPlaceDialog dialog(HWND{}, CPlaceDialog::kTemplates.ForDialog(), &target, false, nullptr);
    script->On(107, [&](HWND dlg) {
        EXPECT_EQ(GetDlgItemText(dlg, CPlaceDialog::kNameEdit), L"Cabin");
        EXPECT_EQ(dialog.GetWorkingCopy().GetImage(), L"place_unknown.png");
        Type(dlg, CPlaceDialog::kNameEdit, L" by the lake");
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(CPlaceDialog::kSaveCommand, 0), 0);
    });

    EXPECT_EQ(dialog.DoModal(), 1);
    const CStrPlace stored = Stored(key);
    EXPECT_EQ(stored.GetName(), L"Cabin by the lake");
    EXPECT_EQ(stored.GetImage(), L"place_unknown.png");
    EXPECT_EQ(dialog.engineTold, 0);
}

TEST_F(PlaceDialogTest, AnIconChosenAndThenCancelledLeavesThePlaceAsItWas) {
    const int key = Insert(L"Office", L"place_work.png");
    const std::vector<std::wstring> icons = CChooseIconDialog::FindPlaceIcons([] {
        std::wstring folder;
        CSkinXML::GetInstance()->GetThemeDirectory(folder);
        return folder;
    }());
    const auto home = std::find(icons.begin(), icons.end(), L"place_home.png");
    ASSERT_NE(home, icons.end());
    CStrPlace target;
    target.SetKey(key);
    CTestPlaceDialog dialog(HWND{}, CPlaceDialog::kTemplates.ForDialog(), &target, false, nullptr);
    script->On(107,
               [&](HWND dlg) { EXPECT_TRUE(TestDriver::TapControl(dlg, CPlaceDialog::kChangeIconButton)); });
    script->On(CChooseIconDialog::kTemplates.ForDialog(), [&](HWND dlg) {
        EXPECT_TRUE(TestDriver::TapListCell(GetDlgItem(dlg, CChoosePlaceDialog::kList),
                                            static_cast<int>(home - icons.begin()), 0));
    });
    script->On(107, [&](HWND) {
        EXPECT_EQ(dialog.GetWorkingCopy().GetImage(), L"place_home.png");
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });

    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(Stored(key).GetImage(), L"place_work.png");
    EXPECT_EQ(Stored(key).GetName(), L"Office");
}

TEST_F(PlaceDialogTest, TheIconSitsInItsFrameUnderTheDescriptionLabel) {
    CStrPlace target;
    CTestPlaceDialog dialog(HWND{}, CPlaceDialog::kTemplates.ForDialog(), &target, true, nullptr);
    script->On(107, [&](HWND dlg) {
        TestDriver::RunUntilIdle();
        RECT label;
        ASSERT_TRUE(GetWindowRect(GetDlgItem(dlg, CPlaceDialog::kDescriptionLabel), label));
        POINT corner{label.left, label.bottom};
        ASSERT_TRUE(ScreenToClient(dlg, corner));
        // The frame's top-left pixel and the first pixel of the icon inside it.
        EXPECT_EQ(TestDriver::ClientPixel(dlg, corner.x, corner.y + 1), CPlaceDialog::kFrameColour);
        EXPECT_EQ(TestDriver::ClientPixel(dlg, corner.x + 1, corner.y + 2), CPlaceDialog::kFrameColour);
        const COLORREF icon = TestDriver::ClientPixel(dlg, corner.x + 2 + 24, corner.y + 3 + 24);
        EXPECT_NE(icon, CPlaceDialog::kFrameColour);
        EXPECT_NE(icon, RGB(255, 255, 255));
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

TEST_F(PlaceDialogTest, AnImageThatCannotBeLoadedPaintsNothing) {
    UseEmptyTheme();
    const int key = Insert(L"Imported", L"place_imported_elsewhere.png");
    CStrPlace target;
    target.SetKey(key);
    CTestPlaceDialog dialog(HWND{}, CPlaceDialog::kTemplates.ForDialog(), &target, false, nullptr);
    script->On(107, [&](HWND dlg) {
        TestDriver::RunUntilIdle();
        RECT label;
        ASSERT_TRUE(GetWindowRect(GetDlgItem(dlg, CPlaceDialog::kDescriptionLabel), label));
        POINT corner{label.left, label.bottom};
        ASSERT_TRUE(ScreenToClient(dlg, corner));
        EXPECT_NE(TestDriver::ClientPixel(dlg, corner.x, corner.y + 1), CPlaceDialog::kFrameColour);
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

TEST_F(PlaceDialogTest, ThePlaceListHoldsEveryPlaceButTheDefaultOneAndATapChoosesIt) {
    Insert(L"Work", L"place_work.png");
    const int home = Insert(L"Home", L"place_home.png");
    CChoosePlaceDialog dialog(HWND{}, CChoosePlaceDialog::kTemplates.ForDialog());
    script->On(153, [&](HWND dlg) {
        const HWND list = GetDlgItem(dlg, CChoosePlaceDialog::kList);
        EXPECT_EQ(GetWindowLong(list, GWL_STYLE) & static_cast<std::intptr_t>(LVS_TYPEMASK), LVS_ICON);
        ASSERT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 2);
        EXPECT_EQ(TestDriver::ListRowText(list, 0).at(0), L"Home");
        EXPECT_EQ(TestDriver::ListRowText(list, 1).at(0), L"Work");
        EXPECT_TRUE(TestDriver::TapListCell(list, 0, 0));
    });

    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.GetChosenKey(), home);
    EXPECT_EQ(dialog.GetChosenName(), L"Home");
}

TEST_F(PlaceDialogTest, WithOnlyTheDefaultPlaceTheListIsEmptyAndOnlyCancelIsLeft) {
    ASSERT_EQ(Places().size(), 1u);
    CChoosePlaceDialog dialog(HWND{}, CChoosePlaceDialog::kTemplates.ForDialog());
    script->On(153, [&](HWND dlg) {
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, CChoosePlaceDialog::kList), LVM_GETITEMCOUNT, 0, 0), 0);
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(dialog.GetChosenKey(), -1);
}

TEST_F(PlaceDialogTest, TheIconListHoldsExactlyTheThemesPlaceIconsInNameOrder) {
    const std::vector<std::wstring> shipped = {L"place_car.png", L"place_home.png", L"place_nature.png",
                                               L"place_unknown.png", L"place_work.png"};
    CChooseIconDialog dialog(HWND{}, CChooseIconDialog::kTemplates.ForDialog());
    script->On(153, [&](HWND dlg) {
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, CChoosePlaceDialog::kList), LVM_GETITEMCOUNT, 0, 0),
                  static_cast<LRESULT>(shipped.size()));
        EXPECT_TRUE(TestDriver::TapListCell(GetDlgItem(dlg, CChoosePlaceDialog::kList), 1, 0));
    });

    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.GetFileNames(), shipped);
    EXPECT_EQ(dialog.GetChosenKey(), 1);
}

TEST_F(PlaceDialogTest, AThemeWithoutPlaceIconsGivesAnEmptyIconList) {
    UseEmptyTheme();
    CChooseIconDialog dialog(HWND{}, CChooseIconDialog::kTemplates.ForDialog());
    script->On(153, [&](HWND dlg) {
        EXPECT_EQ(SendMessage(GetDlgItem(dlg, CChoosePlaceDialog::kList), LVM_GETITEMCOUNT, 0, 0), 0);
        EXPECT_TRUE(TestDriver::SoftKey(0));
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_TRUE(dialog.GetFileNames().empty());
}

} // namespace
