// Tests of the file dialogs over a temporary device folder: what a folder offers for a filter, the start
// folder, a file chosen by taps, and the checks every answer goes through (inside the phone's tree, not
// the phone's own files, must-exist, replace, a buffer too small).
#include "DialogTestSupport.h"
#include "UiTestSupport.h"

#include "platform/ui/BoxQueue.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SoftKeyBar.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/controls/ListViewControl.h"
#include "platform/ui/dialogs/FileChooser.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/FileDialogFolder.h"
#include "platform/ui/dialogs/FileDialogQueue.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace plat::ui::test {
namespace {

namespace fs = std::filesystem;

// Gives each test a temporary device folder with known files and points the file dialogs at it
// through an environment variable. Tests then either drive the real chooser with scripted taps or
// install a responder or queue that answers in its place; both ways end in GetOpenFileName or
// GetSaveFileName and the caller's buffer. The script, responder or queue must be in place before
// that call, because the call returns only once the dialog is answered. Responders outlive a test
// body, so TearDown removes them before the folder goes.
class FileDialogTest : public UiTest {
protected:
    void SetUp() override {
        // Seed and test name keep the folders of different tests apart; remove_all below clears
        // what an interrupted run may have left under the same name.
        device = fs::temp_directory_path() /
                 ("tvx-filedialog-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(device);
        fs::create_directories(device / "data" / "old");
        // In the root only root.db may ever be offered; the other files there are the phone's own.
        // B.BAK is in capitals to show that patterns ignore case.
        for (const char* name : {"device.db", "device.db-wal", "secret.key", "screen.png", "launcher.lock",
                                 "root.db", "data/a.db", "data/B.BAK", "data/notes.txt"}) {
            std::ofstream(device / name) << "x";
        }
        // The value is copied because setenv may invalidate the pointer getenv returned, and the
        // null check is needed because a std::string can't be built from null.
        previousDevice = std::getenv("TAVRENOLIX_DEVICE") ? std::getenv("TAVRENOLIX_DEVICE") : "";
        setenv("TAVRENOLIX_DEVICE", device.c_str(), 1);
        owner = recorder.topLevel();
        SetActiveWindow(owner);
    }
    void TearDown() override {
        // The script goes first, while the windows it watches are still managed by the fixture.
        steps.reset();
        // An empty responder takes away whatever a test installed. Its lambda captured locals of
        // the test body, which are gone by now.
        SetFileDialogResponder({});
        SetMessageBoxResponder({});
        UiTest::TearDown();
        if (previousDevice.empty()) {
            unsetenv("TAVRENOLIX_DEVICE");
        } else {
            setenv("TAVRENOLIX_DEVICE", previousDevice.c_str(), 1);
        }
        fs::remove_all(device);
    }

    // A dialog as the main window's restore asks it: "*.db", a buffer of `size`, must exist.
    OPENFILENAME openDialog(std::vector<wchar_t>& file, const wchar_t* folder = L".") {
        // The structure only points at the caller's buffer and folder text, so both must outlive
        // the dialog call and the vector must not be resized meanwhile. Sizes are counted in
        // characters, not bytes, and the filter index starts at 1. The default folder "." leads to
        // My Documents.
        OPENFILENAME dialog;
        dialog.hwndOwner = owner;
        dialog.lpstrFilter = kFilter;
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = static_cast<std::uint32_t>(file.size());
        dialog.lpstrInitialDir = folder;
        dialog.lpstrTitle = L"Open";
        dialog.Flags = OFN_FILEMUSTEXIST;
        return dialog;
    }

    // Looks the window up afresh each time, since every dialog call makes its own; the result is a
    // null handle when no chooser is up.
    static HWND chooser() { return WindowManager::Get().findTopLevel(kFileChooserClass, L""); }
    // Takes the text as the list displays it, so a folder needs its trailing backslash: "data\\"
    // and not "data". A name that isn't listed fails the test without tapping anything.
    static void tapEntry(const std::wstring& shown) {
        const HWND list = GetDlgItem(chooser(), FileChooser::kListId);
        const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            if (TestDriver::ListRowText(list, row).front() == shown) {
                TestDriver::TapListCell(list, row, 0);
                // Stops at once, because the tap may open a folder and refill the list that count
                // and row refer to.
                return;
            }
        }
        ADD_FAILURE() << "no entry " << std::string(shown.begin(), shown.end());
    }
    // Taps the middle of a soft key; in these tests key 0 cancels and key 1 accepts. It has to
    // return void because ASSERT_TRUE leaves the function with a plain return.
    static void softKey(int index) {
        RECT rect;
        ASSERT_TRUE(GetSoftKeyRect(SHFindMenuBar(chooser()), index, rect));
        TestDriver::Tap((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    static std::vector<std::wstring> shownEntries() {
        const HWND list = GetDlgItem(chooser(), FileChooser::kListId);
        std::vector<std::wstring> out;
        const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            out.push_back(TestDriver::ListRowText(list, row).front());
        }
        return out;
    }

    // Pairs of a name and its patterns, each ended by a zero. The literal's own terminator
    // supplies the extra zero that ends the list, so the text can't be passed through anything
    // that stops at the first zero.
    static constexpr const wchar_t* kFilter = L"DB File\0*.db;*.bak\0All\0*.*\0";
    // Has to stay alive while the chooser's modal loop runs, so it is a member and not a
    // temporary.
    std::unique_ptr<DialogScript> steps;
    fs::path device;
    std::string previousDevice;
    HWND owner;
};

TEST_F(FileDialogTest, AFolderOffersParentSubFoldersAndMatchingFilesButNotThePhonesOwn) {
    struct Case {
        const wchar_t* folder;
        std::vector<std::wstring> patterns;
        std::vector<FileEntry> expected;
    };
    // Sub-folders are listed whatever the pattern, and ".." only below the root. No pattern at all
    // means every file, yet device.db stays hidden even where "*.db" matches it. In the last case
    // the path goes from DATA up to the root, stays there on the second "..", and enters data
    // again. Sorting ignores case: a.db comes before B.BAK.
    const std::vector<Case> cases{
        {L"\\", {L"*.db"}, {{L"data", true}, {L"root.db", false}}},
        {L"\\", {}, {{L"data", true}, {L"root.db", false}}},
        {L"\\data",
         {L"*.db", L"*.bak"},
         {{L"..", true}, {L"old", true}, {L"a.db", false}, {L"B.BAK", false}}},
        {L"\\DATA\\..\\..\\data", {L"*.TXT"}, {{L"..", true}, {L"old", true}, {L"notes.txt", false}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileDialogFolder::List(c.folder, c.patterns), c.expected)
            << std::string(std::wstring_view(c.folder).begin(), std::wstring_view(c.folder).end());
    }
    const auto filters = FileDialogFolder::ParseFilters(kFilter);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].patterns, (std::vector<std::wstring>{L"*.db", L"*.bak"}));
    // The first ".." leads from \data to the root and the second has no effect, which leaves
    // \x.db.
    EXPECT_EQ(FileDialogFolder::Normalize(L"..\\..\\x.db", L"\\data"), L"\\x.db");
}

TEST_F(FileDialogTest, TheChooserStartsInTheInitialFolderElseMyDocuments) {
    EXPECT_EQ(FileDialogFolder::StartFolder(L"\\data"), L"\\data");
    // Checked before the first fallback, so that the check below proves StartFolder created the
    // folder.
    EXPECT_FALSE(fs::exists(device / "My Documents"));
    EXPECT_EQ(FileDialogFolder::StartFolder(L"."), L"\\My Documents");
    EXPECT_TRUE(fs::is_directory(device / "My Documents")) << "made when missing";
    EXPECT_EQ(FileDialogFolder::StartFolder(L"\\missing"), L"\\My Documents");
    EXPECT_EQ(FileDialogFolder::StartFolder(nullptr), L"\\My Documents");
}

TEST_F(FileDialogTest, AFileIsChosenByTapsThroughParentAndFolder) {
    std::vector<std::wstring> seenAtRoot;
    steps.reset();
    // The chooser opens in My Documents, so the way to a.db starts with a tap on "..". Each action
    // is a step of its own because steps run one per idle turn, which lets the list refill before
    // the next one reads it.
    steps = ScriptSteps({[&] { tapEntry(L".."); },
                         [&] {
                             seenAtRoot = shownEntries();
                             tapEntry(L"data\\");
                         },
                         [&] { tapEntry(L"a.db"); }, [&] { softKey(1); }});
    std::vector<wchar_t> file(128, L'\0');
    std::vector<wchar_t> title(128, L'\0');
    OPENFILENAME dialog = openDialog(file);
    dialog.lpstrFileTitle = title.data();
    dialog.nMaxFileTitle = 128;
    ASSERT_TRUE(GetOpenFileName(&dialog));
    EXPECT_EQ(std::wstring(file.data()), L"\\data\\a.db");
    EXPECT_EQ(std::wstring(title.data()), L"a.db");
    // The offset counts the characters before the file name: "\data\" is 6 long.
    EXPECT_EQ(dialog.nFileOffset, 6);
    EXPECT_EQ(seenAtRoot, (std::vector<std::wstring>{L"data\\", L"My Documents\\", L"root.db"}))
        << "never above the root, never the phone's own files";
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(chooser());

    // Destroys the old script before the next one is built; assigning alone would have both alive
    // for a moment.
    steps.reset();
    steps = ScriptSteps({[&] { softKey(0); }});
    EXPECT_FALSE(GetOpenFileName(&dialog));
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";

    // The type combo changes what the folder offers.
    std::vector<std::wstring> withDbFilter;
    std::vector<std::wstring> withAll;
    steps.reset();
    steps = ScriptSteps({[&] {
                             withDbFilter = shownEntries();
                             const HWND types = GetDlgItem(chooser(), FileChooser::kTypeId);
                             // The tap gives the combo the focus and opens its list, and Escape
                             // closes only that list. Down then moves the choice from the first
                             // filter to the second.
                             TestDriver::TapControl(types);
                             TestDriver::Key(VK_ESCAPE);
                             TestDriver::Key(VK_DOWN);
                             withAll = shownEntries();
                         },
                         [&] { softKey(0); }});
    OPENFILENAME inData = openDialog(file, L"\\data");
    // The result is ignored: the second step cancels, and only the two recorded lists matter.
    GetOpenFileName(&inData);
    EXPECT_EQ(withDbFilter, (std::vector<std::wstring>{L"..", L"old\\", L"a.db", L"B.BAK"}));
    EXPECT_EQ(withAll, (std::vector<std::wstring>{L"..", L"old\\", L"a.db", L"B.BAK", L"notes.txt"}));
}

TEST_F(FileDialogTest, EveryAnswerIsCheckedAsATapWouldBe) {
    struct Case {
        std::wstring answer;
        std::size_t buffer;
        bool chosen;
        std::uint32_t error;
        std::wstring path;
    };
    // The path has 6 + 130 + 3 = 139 characters and needs 140 with its terminator: too many for a
    // buffer of 128, but fine for 260.
    const std::wstring deep = L"\\data\\" + std::wstring(130, L'n') + L".db";
    fs::create_directories(device / "data");
    std::ofstream(device / "data" / (std::string(130, 'n') + ".db")) << "x";
    // The error column also shows that a success resets the code: the last case expects 0 right
    // after one that ended in FNERR_BUFFERTOOSMALL. The second answer is relative and is resolved
    // from \data, stopping at the root.
    const std::vector<Case> cases{
        {L"\\data\\a.db", 128, true, 0, L"\\data\\a.db"},
        {L"..\\..\\..\\root.db", 128, true, 0, L"\\root.db"},
        {L"\\data\\missing.db", 128, false, FNERR_INVALIDFILENAME, L""},
        {L"\\device.db", 128, false, FNERR_INVALIDFILENAME, L""},
        {L"\\data", 128, false, FNERR_INVALIDFILENAME, L""},
        {deep, 128, false, FNERR_BUFFERTOOSMALL, L""},
        {deep, 260, true, 0, deep},
    };
    for (const Case& c : cases) {
        std::vector<FileDialogRequest> requests;
        SetFileDialogResponder([&](const FileDialogRequest& request) {
            requests.push_back(request);
            return FileDialogAnswer{false, c.answer};
        });
        // The filler would show up in the comparison if the path were written without its
        // terminator. The zero in front means that no name is proposed.
        std::vector<wchar_t> file(c.buffer, L'?');
        file[0] = L'\0';
        OPENFILENAME dialog = openDialog(file, L"\\data");
        EXPECT_EQ(GetOpenFileName(&dialog), c.chosen) << std::string(c.answer.begin(), c.answer.end());
        EXPECT_EQ(CommDlgExtendedError(), c.error);
        EXPECT_EQ(std::wstring(file.data()), c.path) << "a path that does not fit is never cut";
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].folder, L"\\data");
        EXPECT_EQ(requests[0].filters.size(), 2u);
    }
}

TEST_F(FileDialogTest, ANameTypedForSaveAndAReplaceRefusedByTaps) {
    BoxQueue boxes;
    // The text has to match the replace question exactly; answering No sends the user back to the
    // chooser instead of ending it.
    boxes.ExpectBox(L"a.db already exists.\nDo you want to replace it?", IDNO);
    bool stillOpen = false;
    steps.reset();
    steps = ScriptSteps({[&] { tapEntry(L"a.db"); },
                         [&] { softKey(1); }, // the replace box says No: the chooser stays
                         [&] {
                             stillOpen = chooser() != HWND{};
                             const HWND name = GetDlgItem(chooser(), FileChooser::kNameId);
                             EXPECT_EQ(GetWindowText(name), L"a.db");
                             TestDriver::TapControl(name);
                             // Four presses remove "a.db" completely, so "new" is typed into an
                             // empty field.
                             for (int i = 0; i < 4; ++i) {
                                 TestDriver::Key(VK_BACK);
                             }
                             TestDriver::TypeText(L"new");
                         },
                         [&] { softKey(1); }});
    std::vector<wchar_t> file(128, L'\0');
    OPENFILENAME dialog = openDialog(file, L"\\data");
    // Replaces the must-exist flag set by openDialog, since new.db doesn't exist yet.
    dialog.Flags = OFN_OVERWRITEPROMPT;
    dialog.lpstrDefExt = L"db";
    ASSERT_TRUE(GetSaveFileName(&dialog));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(std::wstring(file.data()), L"\\data\\new.db") << "the default extension is added";
    EXPECT_TRUE(boxes.Pending().empty());
    EXPECT_TRUE(boxes.Failures().empty());
}

TEST_F(FileDialogTest, SavingOverAFileAsksFirst) {
    for (const int reply : {IDNO, IDYES}) {
        std::vector<std::wstring> boxes;
        SetMessageBoxResponder([&](const MessageBoxInfo& box) {
            boxes.push_back(box.text);
            return reply;
        });
        // Answers with the bare proposed name, which is resolved against the start folder \data
        // and so hits the existing a.db.
        SetFileDialogResponder([](const FileDialogRequest& request) {
            EXPECT_TRUE(request.save);
            EXPECT_EQ(request.proposedName, L"a.db");
            return FileDialogAnswer{false, request.proposedName};
        });
        std::vector<wchar_t> file(260, L'\0');
        std::wstring proposed = L"a.db";
        // The rest of the buffer is already zero, so the copied name is terminated.
        std::copy(proposed.begin(), proposed.end(), file.begin());
        OPENFILENAME dialog = openDialog(file, L"\\data");
        dialog.Flags = OFN_OVERWRITEPROMPT;
        // With a responder there is no chooser to go back to, so No makes the whole call fail.
        EXPECT_EQ(GetSaveFileName(&dialog), reply == IDYES);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(L"a.db already exists"), std::wstring::npos);
    }
}

TEST_F(FileDialogTest, TheQueueAnswersExpectedDialogsInOrderAndCancelsAnyOther) {
    std::vector<std::string> failures;
    FileDialogQueue queue;
    queue.SetFailureHandler([&](const std::string& message) { failures.push_back(message); });
    queue.ExpectOpen(L"Open", L"\\data\\a.db");
    queue.ExpectCancel(L"Open");
    std::vector<wchar_t> file(128, L'\0');
    OPENFILENAME dialog = openDialog(file);
    EXPECT_TRUE(GetOpenFileName(&dialog));
    EXPECT_EQ(std::wstring(file.data()), L"\\data\\a.db");
    EXPECT_FALSE(GetOpenFileName(&dialog));
    EXPECT_TRUE(failures.empty());
    // Both expectations are used up by now, so this call is cancelled and reported. It still
    // counts in Seen(), which is why three dialogs are expected there.
    EXPECT_FALSE(GetSaveFileName(&dialog)) << "an unexpected dialog is cancelled";
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "unexpected save dialog \"Open\"");
    EXPECT_EQ(queue.Seen().size(), 3u);
    EXPECT_TRUE(queue.Pending().empty());
}

} // namespace
} // namespace plat::ui::test
