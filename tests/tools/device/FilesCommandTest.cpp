// "files [FOLDER]": the chooser's entries of a phone folder, without the phone's own files.
#include "DeviceToolTestSupport.h"

#include <fstream>

namespace {

using tvx_test::DeviceToolTest;
using tvx_test::ToolResult;

// Fills a device folder by hand and checks that the listing offers folders and databases but
// neither device.db nor secret.key, and that a missing folder and a surplus argument give
// different exit codes.
class FilesCommandTest : public DeviceToolTest {};

TEST_F(FilesCommandTest, ListsWhatTheChooserOffers) {
    std::filesystem::create_directories(m_folder / "My Documents" / "old");
    for (const char* name : {"device.db", "secret.key", "backup.db", "My Documents/tavren.db"})
        std::ofstream(m_folder / name) << "x";
    ToolResult root = run({"files", "\\"});
    EXPECT_EQ(root.code, 0) << root.err;
    EXPECT_EQ(root.out, "\\\n  My Documents\\\n  backup.db\n");
    ToolResult documents = run({"files"});
    // Without an argument the listing is that of \My Documents, and there it opens with "..",
    // which the root lacks.
    EXPECT_EQ(documents.out, "\\My Documents\n  ..\n  old\\\n  tavren.db\n");
    EXPECT_EQ(run({"files", "\\missing"}).code, 1);
    EXPECT_EQ(run({"files", "a", "b"}).code, 2);
}

} // namespace
