// Tests of "screenshot FILE": it asks an in-process stand-in for the running program, which writes the
// screen file in the device folder and answers, then copies that file; refusals and a missing program fail.
#include "DeviceToolTestSupport.h"

#include "platform/instance/SingleInstance.h"

#include <fstream>
#include <iterator>

namespace {

using plat::InstanceRecord;
using plat::InstanceReplyChannel;
using tvx_test::ToolResult;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ScreenshotCommandTest : public tvx_test::DeviceToolTest {
protected:
    // Stands in for the running program: writes the screen file (when it can) and answers.
    void startProgram(bool canWrite) {
        std::filesystem::create_directories(m_folder);
        m_program = plat::SingleInstance::ClaimOrConnect(m_folder, "MainWindow");
        ASSERT_TRUE(m_program.isFirst()) << m_program.error;
        const std::filesystem::path screen = m_folder / plat::kScreenshotFile;
        ASSERT_TRUE(m_program.server->startWithReplies(
            [screen, canWrite](const InstanceRecord& record,
                               const std::shared_ptr<InstanceReplyChannel>& channel) {
                if (record.kind != plat::InstanceRecordKind::Screenshot)
                    return;
                // Something else first: the tool waits for its own answer.
                channel->post(1229, 3, 1);
                if (canWrite)
                    std::ofstream(screen, std::ios::binary) << "PNG bytes";
                channel->send(InstanceRecord::ScreenshotRecord(canWrite));
            }));
    }
    void TearDown() override {
        m_program.server.reset();
        DeviceToolTest::TearDown();
    }

    plat::SingleInstance::Claim m_program;
};

TEST_F(ScreenshotCommandTest, CopiesTheScreenTheProgramWrote) {
    startProgram(true);
    const std::filesystem::path target = m_root / "shot.png";

    ToolResult result = run({"screenshot", target.string()});

    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(ReadFile(target), "PNG bytes");
}

TEST_F(ScreenshotCommandTest, FailsWhenTheProgramCannotWriteItsScreen) {
    startProgram(false);
    ToolResult result = run({"screenshot", (m_root / "shot.png").string()});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("could not write its screen"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(m_root / "shot.png"));
}

TEST_F(ScreenshotCommandTest, FailsWithoutARunningProgramAndWantsOneFile) {
    ToolResult none = run({"screenshot", (m_root / "shot.png").string()});
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(none.err.find("not running"), std::string::npos) << none.err;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"screenshot"}, std::vector<std::string>{"screenshot", "a.png", "b.png"}})
        EXPECT_EQ(run(args).code, 2);
}

} // namespace
