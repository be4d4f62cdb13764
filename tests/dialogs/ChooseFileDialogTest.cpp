// The file chooser of the open-file action: its title, the open-file dialog it asks (filter, folder,
// title, existing files), the path it fills in, and the save that keeps a preset when emptied.
#include "dialogs/ChooseFileDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DialogFixture.h"
#include "dialogs/DialogSoftKeys.h"
#include "dialogs/ValueDialogSlots.h"
#include "foundation/Translator.h"
#include "platform/core/Paths.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/FileDialogQueue.h"

namespace {

using namespace plat::ui;

// "All files", "*.*", as the open-file action gives it.
const std::wstring kFilter(L"All files\0*.*\0", 14);

// Adds a queue of expected file dialogs to the script and boxes of the base. Each test queues its
// answers first and then opens the dialog, and TearDown fails the test if an expected file dialog
// was never asked for.
class ChooseFileDialogTest : public DialogFixture {
protected:
    ChooseFileDialogTest() {
        files.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    }
    void TearDown() override {
        EXPECT_TRUE(files.Pending().empty()) << "expected file dialogs never came";
        // The device folder is shared by the whole test process, so files made here would
        // otherwise be seen by later tests.
        for (const auto& made : made)
            std::filesystem::remove(plat::HostPath(made));
        CValueDialogs::Reset();
        DialogFixture::TearDown();
    }
    // Creates the missing folders and writes one character, so that the file really exists for a
    // chooser that demands it. The stream is a temporary and closes at the end of its statement,
    // before the path is returned.
    std::wstring MakeFile(const std::wstring& phonePath) {
        std::filesystem::create_directories(plat::HostPath(phonePath).parent_path());
        std::ofstream(plat::HostPath(phonePath)) << "x";
        made.push_back(phonePath);
        return phonePath;
    }

    FileDialogQueue files;
    std::vector<std::wstring> made;
};

// Only opens the menu of the right soft key. The save itself is picked by ChooseSave, which a test
// has to queue as the following step.
void SaveBySoftKey(HWND) {
    EXPECT_TRUE(TestDriver::SoftKey(1));
}
void ChooseSave(HWND) {
    EXPECT_TRUE(TestDriver::ChooseMenuItem(CDialogSoftKeys::kSaveCommand));
}

TEST_F(ChooseFileDialogTest, BrowseFillsThePathAndAsksForAnExistingFile) {
    const std::wstring plan = MakeFile(L"\\My Documents\\plan.txt");
    CValueDialogSlots::InstallAll();
    CValueDialogs::ChooseFile values{L"", kFilter};
    files.ExpectOpen(CChooseFileDialog::kBrowseTitle, plan);
    script->On(CChooseFileDialog::kTemplateId, [&](HWND dlg) {
        EXPECT_EQ(GetWindowText(dlg), CTranslator::GetInstance()->GetText(L"DIALOG_CHOOSE_FILE_TITLE"));
        EXPECT_TRUE(TestDriver::TapControl(dlg, CChooseFileDialog::kBrowseButton));
        EXPECT_EQ(GetDlgItemText(dlg, CChooseFileDialog::kPathEdit), plan);
        SaveBySoftKey(dlg);
    });
    script->OnAny(ChooseSave);
    // Goes through the installed slot instead of building the dialog, so it also covers the path
    // being written back into the values.
    EXPECT_EQ(CValueDialogs::Open(mainWindow.GetHWND(), values), CChooseFileDialog::kResultSaved);
    EXPECT_EQ(values.filePath, plan);
    const auto seen = files.Seen();
    ASSERT_EQ(seen.size(), 1u);
    // Masked, so other flags in the request do not matter.
    EXPECT_EQ(seen[0].flags & OFN_FILEMUSTEXIST, OFN_FILEMUSTEXIST);
    EXPECT_EQ(seen[0].filterIndex, 0) << "the first filter";
    // The 14 characters of the filter are 9 for the name, 3 for the pattern and a null after each,
    // which makes a single pair.
    ASSERT_EQ(seen[0].filters.size(), 1u);
    EXPECT_EQ(seen[0].filters[0].name, L"All files");
}

TEST_F(ChooseFileDialogTest, ACancelledBrowseKeepsTheEditAndAnEmptiedEditKeepsThePreset) {
    CChooseFileDialog dialog(mainWindow.GetHWND(), kFilter.c_str(), L"\\My Documents\\old.txt");
    files.ExpectCancel(CChooseFileDialog::kBrowseTitle);
    script->On(CChooseFileDialog::kTemplateId, [](HWND dlg) {
        // Differs from the preset, so a cancelled browse that put the preset back would be
        // noticed.
        SetDlgItemText(dlg, CChooseFileDialog::kPathEdit, L"\\typed.txt");
        EXPECT_TRUE(TestDriver::TapControl(dlg, CChooseFileDialog::kBrowseButton));
        EXPECT_EQ(GetDlgItemText(dlg, CChooseFileDialog::kPathEdit), L"\\typed.txt");
        // Saving with nothing in the edit still reports a save, but the path handed out is the
        // preset one.
        SetDlgItemText(dlg, CChooseFileDialog::kPathEdit, L"");
        SaveBySoftKey(dlg);
    });
    script->OnAny(ChooseSave);
    EXPECT_EQ(dialog.DoModal(), CChooseFileDialog::kResultSaved);
    EXPECT_EQ(dialog.GetFilePath(), L"\\My Documents\\old.txt");
}

TEST_F(ChooseFileDialogTest, APathOfTwoHundredCharactersIsTaken) {
    const std::wstring folder = L"\\My Documents\\";
    // The folder has 14 characters and the extension 4, so 182 letters fill the path up to exactly
    // 200.
    const std::wstring longPath = MakeFile(folder + std::wstring(200 - folder.size() - 4, L'n') + L".txt");
    ASSERT_EQ(longPath.size(), 200u);
    CChooseFileDialog dialog(mainWindow.GetHWND(), kFilter.c_str());
    files.ExpectOpen(CChooseFileDialog::kBrowseTitle, longPath);
    script->On(CChooseFileDialog::kTemplateId, [](HWND dlg) {
        EXPECT_TRUE(TestDriver::TapControl(dlg, CChooseFileDialog::kBrowseButton));
        SaveBySoftKey(dlg);
    });
    script->OnAny(ChooseSave);
    EXPECT_EQ(dialog.DoModal(), CChooseFileDialog::kResultSaved);
    EXPECT_EQ(dialog.GetFilePath(), longPath);
}

} // namespace
