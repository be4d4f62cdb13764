// Tests of "places" and "places import FILE": the example data file goes in whole and is listed; a file
// the import refuses, a path that is no readable file and a running program change nothing.
#include "DeviceToolTestSupport.h"

#include "platform/core/Paths.h"
#include "platform/instance/SingleInstance.h"

#include <fstream>
#include <iterator>

namespace {

using tvx_test::ToolResult;

// Imports place files into a temporary device's volume and judges the result by what "places"
// prints. The example from the source tree serves as known good content. Tests of a refusal take
// the listing before and after the attempt and expect the same text. The running program is only
// imitated, by claiming the single instance from within the test.
const std::filesystem::path kExample = std::filesystem::path(TVX_SOURCE_DIR) / "docs/examples/home-work.xml";

class PlacesCommandsTest : public tvx_test::DeviceToolTest {
protected:
    // Puts the file next to the device folder, not inside it, so the input never becomes part of
    // the device under test.
    std::filesystem::path write(const std::string& name, const std::string& content) {
        std::filesystem::create_directories(m_root);
        const std::filesystem::path file = m_root / name;
        std::ofstream(file) << content;
        return file;
    }
    // Needs a volume, since "places" fails without one. The check is non-fatal because gtest's
    // fatal assertions can only be used in functions that return void.
    std::string listing() {
        ToolResult result = run({"places"});
        EXPECT_EQ(result.code, 0) << result.err;
        return result.out;
    }
};

TEST_F(PlacesCommandsTest, ImportsTheExampleAndListsItsPlaces) {
    ToolResult imported = run({"places", "import", kExample.string()});
    ASSERT_EQ(imported.code, 0) << imported.err;

    const std::string out = listing();
    // The "Night" period ends at an earlier hour than it starts, 22:00-07:00, so this also covers
    // a period that runs past midnight.
    for (const char* expected :
         {"place 1 \"Home\"", "LACs: 2100", "place 2 \"Work\"", "LACs: 3100", "period \"Day\" 07:00-22:00",
          "period \"Night\" 22:00-07:00", "start Wi-Fi: 1, every day", "start Bluetooth: 1, every day"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
}

TEST_F(PlacesCommandsTest, ListsEachPlacesImageAndEachPeriodsId) {
    ASSERT_EQ(run({"places", "import", kExample.string()}).code, 0);
    const std::string out = listing();
    // The line breaks belong to the expected text: an image line must directly follow the place it
    // belongs to.
    for (const char* expected :
         {"place 1 \"Home\" (At home)\n  image: place_home.png\n",
          "place 2 \"Work\" (At the office)\n  image: place_work.png\n",
          "  period \"Day\" 07:00-22:00 (id 0)\n", "  period \"Night\" 18:00-08:00 (id 3)\n"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
}

TEST_F(PlacesCommandsTest, ListingChangesNothingInTheVolume) {
    ASSERT_EQ(run({"places", "import", kExample.string()}).code, 0);
    const std::filesystem::path volume = plat::ProgramFolder() / "tavren.db";
    // Opens the file anew on each call, in binary mode, so the comparison is of the stored bytes
    // and not of a listing.
    const auto bytes = [&volume] {
        std::ifstream in(volume, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    // A wrong path would read as empty both times and make the comparison below pass without
    // proving anything.
    ASSERT_FALSE(before.empty());
    listing();
    EXPECT_EQ(bytes(), before);
}

TEST_F(PlacesCommandsTest, WithoutAVolumeTheListFailsAndMakesNone) {
    ToolResult result = run({"places"});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("no volume"), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out;
    // Had the first call left a volume behind, this one would find it and exit with 0.
    ASSERT_EQ(run({"places"}).code, 1) << "the first listing made a volume";
}

TEST_F(PlacesCommandsTest, ImportReplacesWhatTheVolumeHeld) {
    const auto first = write("first.xml", "<Tavrenolix><place name=\"Cabin\" id=\"1\"><lac id=\"77\"/>"
                                          "</place></Tavrenolix>");
    ASSERT_EQ(run({"places", "import", first.string()}).code, 0);
    ASSERT_EQ(run({"places", "import", kExample.string()}).code, 0);

    // "Cabin" must be gone, which rules out a merge; finding "Home" rules out a volume that was
    // merely emptied.
    const std::string out = listing();
    EXPECT_EQ(out.find("Cabin"), std::string::npos) << out;
    EXPECT_NE(out.find("Home"), std::string::npos) << out;
}

TEST_F(PlacesCommandsTest, RefusalsLeaveTheVolumeAsItWas) {
    ASSERT_EQ(run({"places", "import", kExample.string()}).code, 0);
    const std::string before = listing();
    struct Case {
        std::string what;
        std::filesystem::path file;
        std::string message;
    };
    // The first three files can be read but their content is refused: broken XML, LAC 5 in two
    // places, and an hour of 25. The last two never get as far as parsing, hence the other
    // message.
    const Case cases[] = {
        {"not XML", write("broken.xml", "<Tavrenolix><place"), "refused"},
        {"a LAC twice",
         write("twice.xml", "<Tavrenolix><place name=\"A\" id=\"1\"><lac id=\"5\"/></place>"
                            "<place name=\"B\" id=\"2\"><lac id=\"5\"/></place></Tavrenolix>"),
         "refused"},
        {"a bad period",
         write("hour.xml", "<Tavrenolix><place name=\"A\" id=\"1\"><schedule name=\"S\" "
                           "begin_hour=\"25\"/></place></Tavrenolix>"),
         "refused"},
        {"a folder", m_root, "cannot read"},
        {"no file", m_root / "missing.xml", "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolResult result = run({"places", "import", c.file.string()});
        EXPECT_EQ(result.code, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Compared after each case, so that the trace names the file that changed something.
        EXPECT_EQ(listing(), before);
    }
}

TEST_F(PlacesCommandsTest, ImportIsRefusedWhileTheProgramRuns) {
    ASSERT_EQ(run({"places", "import", kExample.string()}).code, 0);
    const std::string before = listing();
    // A valid file, so only the running program can be the reason for the refusal.
    const auto other = write("other.xml", "<Tavrenolix><place name=\"C\" id=\"1\"/></Tavrenolix>");
    // Holds the claim on the device folder as a running program would. The test makes sense only
    // if this claim is the first one, which the assertion checks.
    plat::SingleInstance::Claim program = plat::SingleInstance::ClaimOrConnect(m_folder, "MainWindow");
    ASSERT_TRUE(program.isFirst()) << program.error;

    ToolResult result = run({"places", "import", other.string()});

    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("running"), std::string::npos) << result.err;
    // Gives the claim up first, so the last listing is taken under the same conditions as the one
    // it is compared with.
    program.server.reset();
    EXPECT_EQ(listing(), before);
}

TEST_F(PlacesCommandsTest, WrongArgumentsAreUsageErrors) {
    // None of the named files exists. Code 2 instead of 1 shows that the form of the line is
    // judged before a file is opened.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"places", "import"}, std::vector<std::string>{"places", "export", "x.xml"},
          std::vector<std::string>{"places", "import", "a", "b"}})
        EXPECT_EQ(run(args).code, 2);
}

} // namespace
