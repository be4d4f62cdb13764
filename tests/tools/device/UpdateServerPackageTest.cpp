// Tests of "update-server" with a package: the reply naming it, the package and its digest, a body cut
// short and a digest that does not match, the update host pointed at the server while it runs, and the
// usage errors of the package options.
#include "DeviceToolTestSupport.h"

#include <signal.h>

#include <chrono>
#include <thread>

#include "foundation/Settings.h"
#include "platform/core/Files.h"
#include "platform/core/Process.h"
#include "platform/core/Text.h"
#include "platform/http/Http.h"
#include "platform/http/loopback/LoopbackHttpServer.h"
#include "platform/install/Installer.h"
#include "platform/install/PackageCheck.h"
#include "platform/registry/Registry.h"
#include "tests/support/HttpHostGuard.h"

namespace {

using tvx_test::DeviceToolTest;

// The serving tests run the real tool on a package of known bytes and speak to it over loopback
// HTTP. The registry is a second channel between the two processes: the tool puts its address in
// the update host setting, and UpdateServerSetting() reads it back. Start() takes that value as
// the sign that the tool is up, so requests belong after it. TearDown stops the child that m_pid
// still names, so a test that stops the tool itself has to reset m_pid.
std::wstring UpdateServerSetting() {
    std::wstring value;
    plat::RegistryGetString(plat::RegRoot::HKLM, plat::kProgramSettingsKey, Settings::kUpdateServer, value);
    return value;
}

class UpdateServerPackageTest : public DeviceToolTest {
protected:
    void SetUp() override {
        DeviceToolTest::SetUp();
        ASSERT_TRUE(plat::MakeDirectories(m_root));
        m_package = m_root / "tavren.cab";
        ASSERT_TRUE(plat::WriteFileBytes(m_package, std::vector<uint8_t>(m_bytes.begin(), m_bytes.end())));
    }
    void TearDown() override {
        // Empty means the tool was never started or the test has already waited for its end.
        // Otherwise it is stopped before the base TearDown, so that it does not outlive the
        // fixture it works with.
        if (m_pid) {
            ::kill(*m_pid, SIGTERM);
            plat::WaitForProcess(*m_pid, 5000);
        }
        EXPECT_EQ(m_guard.Refused(), std::vector<std::string>{});
        DeviceToolTest::TearDown();
    }

    // Starts the real tool and waits until it answers; its base address.
    std::wstring Start(std::vector<std::string> extra) {
        plat::LoopbackHttpServer probe;
        EXPECT_TRUE(probe.Start(nullptr));
        const uint16_t port = probe.Port();
        // The probe has to let go of the port before the tool starts, or the tool would find it in
        // use.
        probe.Stop();
        std::vector<std::string> args = {"update-server", "--port",    std::to_string(port), "--version",
                                         "2.0",           "--package", m_package.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        m_pid = plat::StartProcess(TVX_DEVICE_TOOL, args);
        EXPECT_TRUE(m_pid);
        const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(port);
        // Waits for the child to publish exactly this address, for up to 200 x 25 ms = 5 seconds.
        // An older value in the setting does not end the wait, as its port differs.
        for (int attempt = 0; attempt < 200 && UpdateServerSetting() != base; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        EXPECT_EQ(UpdateServerSetting(), base) << "the update host points at the server while it runs";
        return base;
    }

    // 6003 bytes in all. The tail differs from the filler, so a body that lost its end cannot
    // compare equal.
    const std::string m_bytes = std::string(6000, 'c') + "end";
    std::filesystem::path m_package;
    std::optional<plat::ProcessId> m_pid;
    tvx_test::HttpHostGuard m_guard;
};

TEST_F(UpdateServerPackageTest, ServesTheReplyThePackageAndItsDigestAndPutsTheHostBack) {
    plat::RegKey key;
    ASSERT_EQ(plat::RegCreateKeyEx(plat::RegRoot::HKLM, plat::kProgramSettingsKey, key), 0u);
    plat::RegCloseKey(key);
    // An earlier host is stored first, so the last check can tell a setting that was put back from
    // one that was merely removed.
    ASSERT_EQ(plat::RegistrySetString(plat::RegRoot::HKLM, plat::kProgramSettingsKey, Settings::kUpdateServer,
                                      L"http://127.0.0.1:1"),
              0u);
    const std::wstring base = Start({"--message", "A new version is out"});
    const auto reply = plat::HttpGet(base + L"/Tavrenolix/tavrenolix?version=1.0.0");
    // The reply joins the version, the message, "x" and the package address with bars. The address
    // ends in the file name of the package alone, without its folder.
    EXPECT_EQ(reply.body, "2.0|A new version is out|x|" + plat::WideToUtf8(base) + "/tavren.cab\r\n");
    plat::HttpOptions big;
    // 1 << 20 is 1048576 bytes, far above the 6003 of the package, so the limit cannot shorten the
    // body.
    big.maxBytes = 1 << 20;
    EXPECT_EQ(plat::HttpGet(base + L"/tavren.cab", big).body, m_bytes);
    const auto digest = plat::ParseSha256Line(plat::HttpGet(base + L"/tavren.cab.sha256").body);
    ASSERT_TRUE(digest);
    EXPECT_EQ(*digest, *plat::Sha256File(m_package));
    ::kill(*m_pid, SIGTERM);
    // Exit code 0 shows that the tool catches SIGTERM and ends in its own way instead of being
    // killed by it. The setting is read only after this wait, since the tool puts it back on its
    // way out.
    EXPECT_EQ(plat::WaitForProcess(*m_pid, 5000), 0);
    m_pid.reset();
    EXPECT_EQ(UpdateServerSetting(), L"http://127.0.0.1:1") << "put back once stopped";
}

TEST_F(UpdateServerPackageTest, CutsThePackageAndPublishesABadDigest) {
    const std::wstring base = Start({"--cut", "100", "--bad-digest"});
    plat::HttpStream stream;
    ASSERT_EQ(stream.Open(base + L"/tavren.cab"), plat::HttpError::None);
    EXPECT_EQ(stream.ContentLength(), m_bytes.size()) << "the whole size announced";
    char buffer[8192];
    size_t got = 0, total = 0;
    plat::HttpError error;
    // A read ends the loop either with an error or with no bytes. A body that ended normally would
    // leave the error at None, so the error checked below tells a cut body, 100 of 6003 bytes,
    // from a complete one.
    while ((error = stream.Read(buffer, sizeof buffer, got)) == plat::HttpError::None && got > 0)
        total += got;
    EXPECT_EQ(total, 100u);
    EXPECT_NE(error, plat::HttpError::None) << "the body ends short";
    const auto digest = plat::ParseSha256Line(plat::HttpGet(base + L"/tavren.cab.sha256").body);
    // The published digest must still parse as a well-formed line; only its value is wrong.
    ASSERT_TRUE(digest);
    EXPECT_NE(*digest, *plat::Sha256File(m_package));
}

TEST_F(UpdateServerPackageTest, RefusesPackageOptionsThatDoNotGoTogether) {
    const std::string package = m_package.string();
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // --version and --package need each other and exclude a literal reply, while --cut and
    // --bad-digest need a package. Those are usage errors with code 2. In the last row the options
    // fit together and only the file is missing, which gives 1.
    const Case cases[] = {
        {{"update-server", "--version", "2.0"}, 2},
        {{"update-server", "--package", package}, 2},
        {{"update-server", "--version", "2.0", "--package", package, "9.9|x|x|"}, 2},
        {{"update-server", "--cut", "10", "9.9|x|x|"}, 2},
        {{"update-server", "--bad-digest", "9.9|x|x|"}, 2},
        {{"update-server", "--version", "2.0", "--package", package, "--cut", "-1"}, 2},
        {{"update-server", "--version", "2.0", "--package", (m_root / "missing.cab").string()}, 1},
    };
    for (const Case& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.code, c.code) << c.args.back();
    }
}

} // namespace
