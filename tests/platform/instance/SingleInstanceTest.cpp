// Tests of the single-instance lock: who binds, what a second copy sends, recovery of a dead copy's
// socket, and two processes racing to start.
#include "platform/instance/SingleInstance.h"

#include "InstanceTestSupport.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

using plat::InstanceRecord;
using plat::SingleInstance;
using tvx_test::PeerProcess;
using tvx_test::RecordCollector;
using tvx_test::TempFolder;

// Checks who becomes the server when copies start on the same folder and class name, and that the
// others become clients whose records reach it. ClaimOrConnect gives back a server, a client or an
// error; Connect only looks for a running server and gives null without one. A claim already
// accepts connections before its server is started, and start then delivers what came in
// meanwhile. Each test uses its own temporary folder, declared before the claim so that it is
// removed after the server has ended. Tests that need real separate processes drive them through
// PeerProcess.
constexpr const char* kClass = "MainWindow";

// A copy that died: its socket file stays, nobody listens on it.
void leaveStaleSocket(const std::filesystem::path& folder) {
    // Binding creates the socket file and closing the descriptor does not remove it. As listen is
    // never called, a connection attempt finds the file but is refused, just as after a crash.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Must be the file a claim on kClass uses, the class name followed by .sock; under another
    // name the claim would find a fresh folder.
    std::string path = (folder / "MainWindow.sock").string();
    // The copy adds no terminator. It leaves the last byte alone, which the braces above set to
    // zero.
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
}

TEST(SingleInstanceTest, FirstCopyBindsAndSecondConnects) {
    TempFolder folder;
    auto first = SingleInstance::ClaimOrConnect(folder.path(), kClass);
    ASSERT_TRUE(first.isFirst()) << first.error;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "MainWindow.sock"));

    // Both claims are made by this one process, so the exclusion must also hold within a process
    // and not just between two.
    auto second = SingleInstance::ClaimOrConnect(folder.path(), kClass);
    EXPECT_FALSE(second.isFirst());
    EXPECT_NE(second.client, nullptr);
}

TEST(SingleInstanceTest, PostedRecordsArriveIntactAndInOrder) {
    TempFolder folder;
    auto first = SingleInstance::ClaimOrConnect(folder.path(), kClass);
    ASSERT_TRUE(first.isFirst()) << first.error;
    RecordCollector collector;
    ASSERT_TRUE(first.server->start([&](const InstanceRecord& r) { collector(r); }));

    auto client = SingleInstance::Connect(folder.path(), kClass);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->post(1224, 5, 1));
    ASSERT_TRUE(client->bringToFront());
    // The two extremes show that the numbers cross the socket at their full 64 bits.
    ASSERT_TRUE(client->post(1225, INT64_MIN, INT64_MAX));

    auto records = collector.waitFor(3);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], InstanceRecord::Post(1224, 5, 1));
    EXPECT_EQ(records[1], InstanceRecord::BringToFrontRecord());
    EXPECT_EQ(records[2], InstanceRecord::Post(1225, INT64_MIN, INT64_MAX));
}

// The fault this guards against: a copy started while the first is still starting built a second
// application. It must forward, and what it sent must reach the first copy once that one is ready.
TEST(SingleInstanceTest, CopyStartedWhileFirstStartsForwardsAndIsDeliveredLater) {
    TempFolder folder;
    auto first = SingleInstance::ClaimOrConnect(folder.path(), kClass);
    ASSERT_TRUE(first.isFirst()) << first.error;

    auto second = SingleInstance::ClaimOrConnect(folder.path(), kClass);
    ASSERT_FALSE(second.isFirst());
    ASSERT_TRUE(second.client->post(1224, 7, 1));
    // The sender is gone before the server starts, as a short-lived second copy would be. Its
    // record must wait in the accepted or pending connection.
    second.client.reset();

    RecordCollector collector;
    ASSERT_TRUE(first.server->start([&](const InstanceRecord& r) { collector(r); }));
    auto records = collector.waitFor(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], InstanceRecord::Post(1224, 7, 1));
}

TEST(SingleInstanceTest, RecordFromAnotherProcessArrives) {
    TempFolder folder;
    auto first = SingleInstance::ClaimOrConnect(folder.path(), kClass);
    ASSERT_TRUE(first.isFirst()) << first.error;
    RecordCollector collector;
    ASSERT_TRUE(first.server->start([&](const InstanceRecord& r) { collector(r); }));

    PeerProcess peer(folder.path(), kClass, 1224, 12, 34);
    // The peer blocks on its stdin until go writes a byte, and only then makes its claim.
    peer.go();
    EXPECT_EQ(peer.readLine(), "client");
    // The peer prints its line once its post has returned, which may be before the reader here has
    // delivered the record, so the wait is still needed.
    auto records = collector.waitFor(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], InstanceRecord::Post(1224, 12, 34));
    // Closing its stdin ends the loop in which the peer holds its claim. Waiting without this
    // would hang.
    peer.release();
    EXPECT_EQ(peer.wait(), 0);
}

// Racing on a fresh folder and on one with a dead copy's socket, whose recovery must not let two win.
TEST(SingleInstanceTest, ProcessesRacingToStartBindExactlyOnce) {
    constexpr int kRacers = 8;
    for (bool stale : {false, true}) {
        TempFolder folder;
        if (stale)
            leaveStaleSocket(folder.path());
        std::vector<std::unique_ptr<PeerProcess>> peers;
        // Held by pointer because a PeerProcess owns a process and pipe ends that its destructor
        // releases; a copy made when the vector grows would release them too early.
        for (int i = 0; i < kRacers; ++i)
            peers.push_back(std::make_unique<PeerProcess>(folder.path(), kClass, 1224, i, 0));
        // All peers are started before the first one gets its byte, so their claims fall close
        // together instead of being spread out by the process starts.
        for (auto& peer : peers)
            peer->go();

        int servers = 0, clients = 0;
        for (auto& peer : peers) {
            std::string line = peer->readLine();
            // Each comparison adds 0 or 1. A peer that reports an error or a failed send counts as
            // neither, so the expected 1 server and 7 clients also rule those out.
            servers += line == "server";
            clients += line == "client";
        }
        EXPECT_EQ(servers, 1) << (stale ? "stale" : "fresh");
        EXPECT_EQ(clients, kRacers - 1) << (stale ? "stale" : "fresh");
        // Released only after all have reported: a server that ended earlier would free the name,
        // and a slow peer could then rightly become a second server.
        for (auto& peer : peers)
            peer->release();
        for (auto& peer : peers)
            EXPECT_EQ(peer->wait(), 0);
    }
}

TEST(SingleInstanceTest, StaleSocketOfDeadCopyIsRecovered) {
    TempFolder folder;
    leaveStaleSocket(folder.path());
    // Connect does not repair anything: it finds nobody listening and gives null. Only the claim
    // below replaces the dead socket.
    EXPECT_EQ(SingleInstance::Connect(folder.path(), kClass), nullptr);
    auto claim = SingleInstance::ClaimOrConnect(folder.path(), kClass);
    EXPECT_TRUE(claim.isFirst()) << claim.error;
}

TEST(SingleInstanceTest, EndedCopyRemovesItsSocketAndFreesTheName) {
    TempFolder folder;
    {
        auto first = SingleInstance::ClaimOrConnect(folder.path(), kClass);
        ASSERT_TRUE(first.isFirst()) << first.error;
        // A null handler is accepted; this test needs the server running, not its records.
        ASSERT_TRUE(first.server->start(nullptr));
    }
    // The block's end destroyed the claim and with it the server, which must take its socket file
    // along.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "MainWindow.sock"));
    EXPECT_EQ(SingleInstance::Connect(folder.path(), kClass), nullptr);
    EXPECT_TRUE(SingleInstance::ClaimOrConnect(folder.path(), kClass).isFirst());
}

TEST(SingleInstanceTest, MalformedRecordDropsOnlyItsSender) {
    TempFolder folder;
    auto first = SingleInstance::ClaimOrConnect(folder.path(), kClass);
    ASSERT_TRUE(first.isFirst()) << first.error;
    RecordCollector collector;
    ASSERT_TRUE(first.server->start([&](const InstanceRecord& r) { collector(r); }));

    auto bad = SingleInstance::Connect(folder.path(), kClass);
    ASSERT_NE(bad, nullptr);
    InstanceRecord garbage = InstanceRecord::Post(1, 2, 3);
    garbage.kind = static_cast<plat::InstanceRecordKind>(99);
    ASSERT_TRUE(bad->send(garbage));

    // A second connection, opened after the garbage was sent, must be served as if nothing had
    // happened.
    auto good = SingleInstance::Connect(folder.path(), kClass);
    ASSERT_NE(good, nullptr);
    ASSERT_TRUE(good->post(1225, 0, 0));
    auto records = collector.waitFor(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], InstanceRecord::Post(1225, 0, 0));
}

TEST(SingleInstanceTest, FolderPathLongerThanASocketAddressWorks) {
    TempFolder folder(std::string(60, 'd') + "/" + std::string(60, 'e'));
    // A Unix socket address on Linux has room for 108 bytes of path, so this folder cannot be
    // written into one directly. The two parts of 60 characters alone exceed that.
    ASSERT_GT(folder.path().string().size(), 108u);
    auto first = SingleInstance::ClaimOrConnect(folder.path(), kClass);
    ASSERT_TRUE(first.isFirst()) << first.error;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "MainWindow.sock"));
    EXPECT_NE(SingleInstance::Connect(folder.path(), kClass), nullptr);
}

TEST(SingleInstanceTest, ClassNameThatIsNotAPlainNameIsRefused) {
    TempFolder folder;
    // In turn: empty, leaving the folder, naming a subfolder, starting with a dot, 65 characters
    // long, and containing a space.
    const std::vector<std::string> names{"",        "../MainWindow",      "a/b",
                                         ".hidden", std::string(65, 'x'), "Main Window"};
    for (const auto& name : names) {
        auto claim = SingleInstance::ClaimOrConnect(folder.path(), name);
        EXPECT_FALSE(claim.isFirst()) << name;
        // A refused claim holds neither a server nor a client, so a caller must look at the error
        // before using either.
        EXPECT_EQ(claim.client, nullptr) << name;
        EXPECT_FALSE(claim.error.empty()) << name;
    }
}

TEST(SingleInstanceTest, MissingFolderIsAnError) {
    TempFolder folder;
    // A folder passed by the caller must exist; it is not created, unlike the device folder in the
    // next test.
    auto claim = SingleInstance::ClaimOrConnect(folder.path() / "absent", kClass);
    EXPECT_FALSE(claim.isFirst());
    EXPECT_FALSE(claim.error.empty());
}

TEST(SingleInstanceTest, DeviceFolderIsCreatedByTheFirstClaim) {
    TempFolder root;
    // Two levels are missing, so creating only the last one would not be enough.
    auto device = root.path() / "fresh" / "device";
    ::setenv("TAVRENOLIX_DEVICE", device.c_str(), 1);
    auto claim = SingleInstance::ClaimOrConnect(kClass);
    EXPECT_TRUE(claim.isFirst()) << claim.error;
    EXPECT_NE(SingleInstance::Connect(kClass), nullptr);
    // Ends the server while the variable still names its folder; otherwise it would live until the
    // end of the test, after the variable is gone.
    claim.server.reset();
    ::unsetenv("TAVRENOLIX_DEVICE");
}

} // namespace
