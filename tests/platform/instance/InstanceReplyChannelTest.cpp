// Tests of replies over the single-instance socket: they reach their own sender in order, fail quietly
// once it is gone, and the server's limits on connections and on senders of garbage.
#include "platform/instance/SingleInstance.h"

#include "InstanceTestSupport.h"

#include <gtest/gtest.h>

namespace {

using plat::InstanceClient;
using plat::InstanceRecord;
using plat::InstanceReplyChannel;
using plat::InstanceServer;
using plat::SingleInstance;
using tvx_test::ChannelKeeper;
using tvx_test::TempFolder;
using Status = InstanceClient::Reply::Status;

// Runs a server and its clients in one process, over a socket in a temporary folder. The fixture
// claims the folder as the first copy but leaves the server unstarted, so each test can choose the
// handler that gets the records. The handler also receives the channel leading back to the
// record's sender; most tests store it in m_keeper and then post replies from the test thread,
// while the client reads them with receive. A channel is known only once a record of its
// connection was delivered, so a test first posts from the client and waits on the keeper.
constexpr const char* kClass = "MainWindow";
constexpr auto kSafety = std::chrono::duration_cast<std::chrono::milliseconds>(tvx_test::kSafetyBound);

class InstanceReplyChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_claim = SingleInstance::ClaimOrConnect(m_folder.path(), kClass);
        ASSERT_TRUE(m_claim.isFirst()) << m_claim.error;
    }
    // Valid only after a claim that came first, which SetUp asserts.
    InstanceServer& server() { return *m_claim.server; }
    std::unique_ptr<InstanceClient> connect() { return SingleInstance::Connect(m_folder.path(), kClass); }
    // Starts the server keeping every record and its channel.
    void startKeeping() {
        ASSERT_TRUE(server().startWithReplies(
            [this](const InstanceRecord& record, const std::shared_ptr<InstanceReplyChannel>& channel) {
                m_keeper.keep(record, channel);
            }));
    }

    // Members are destroyed from the last to the first: the claim with its server goes before the
    // keeper, and the folder holding the socket goes last.
    TempFolder m_folder;
    ChannelKeeper m_keeper; // outlives the server, whose reader thread fills it
    SingleInstance::Claim m_claim;
};

TEST_F(InstanceReplyChannelTest, RepliesReachTheirOwnSenderInOrder) {
    // Each sender gets three replies carrying the wParam it sent.
    ASSERT_TRUE(server().startWithReplies(
        [](const InstanceRecord& record, const std::shared_ptr<InstanceReplyChannel>& channel) {
            // The sender of 11 gets messages 1228, 1229 and 1230, each with wParam 11 and with
            // lParam 0, 1 and 2, so a reply shows both whose it is and its place in the order.
            for (std::int64_t i = 0; i < 3; ++i)
                EXPECT_TRUE(channel->post(1228 + static_cast<std::uint32_t>(i), record.wParam, i));
        }));
    // Both connections are open before either posts, so a reply sent to the wrong one would be
    // seen.
    auto first = connect();
    auto second = connect();
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->post(1227, 11, 0));
    ASSERT_TRUE(second->post(1227, 22, 0));
    for (auto [client, id] : {std::pair{first.get(), 11}, std::pair{second.get(), 22}}) {
        for (std::int64_t i = 0; i < 3; ++i) {
            auto reply = client->receive(kSafety);
            ASSERT_EQ(reply.status, Status::Record) << id;
            EXPECT_EQ(reply.record, InstanceRecord::Post(1228 + static_cast<std::uint32_t>(i), id, i));
        }
        // A zero time-out only looks at what is already there: a fourth reply, or one meant for
        // the other client, would show up as a record.
        EXPECT_EQ(client->receive(std::chrono::milliseconds(0)).status, Status::TimedOut) << id;
    }
}

TEST_F(InstanceReplyChannelTest, EveryRecordOfAConnectionComesWithTheSameChannel) {
    startKeeping();
    auto first = connect();
    auto second = connect();
    ASSERT_TRUE(first->post(1227, 1, 0) && first->post(1227, 2, 0));
    // Both records of the first client must be in before the second client posts. Order holds
    // within one connection only, and without this wait channels[1] could belong to the second
    // client.
    m_keeper.waitFor(2);
    ASSERT_TRUE(second->post(1227, 3, 0));
    auto channels = m_keeper.waitFor(3);
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[0], channels[1]);
    EXPECT_NE(channels[0], channels[2]);
    EXPECT_NE(channels[0]->id(), channels[2]->id());
}

TEST_F(InstanceReplyChannelTest, ClosedSenderMakesPostsFailAndTellsTheKeeper) {
    startKeeping();
    auto client = connect();
    ASSERT_TRUE(client->post(1227, 1, 0));
    auto channel = m_keeper.waitFor(1).at(0);
    ASSERT_TRUE(channel->isOpen());
    tvx_test::Latch closed;
    channel->whenClosed([&] { closed.open(); });

    client.reset();
    // The post must fail as soon as the client is gone, even if the closing has not been reported
    // to the latch yet.
    EXPECT_FALSE(channel->post(1229, 3, 1));
    ASSERT_TRUE(closed.wait());
    EXPECT_FALSE(channel->isOpen());
    EXPECT_FALSE(channel->post(1229, 3, 1));
    tvx_test::Latch toldLate;
    // A callback registered after the closing must still be called, or a keeper that registers
    // late would wait for ever.
    channel->whenClosed([&] { toldLate.open(); });
    EXPECT_TRUE(toldLate.wait());
}

// The fault this guards against: a plug-in that stopped reading froze the poster (the GUI thread).
TEST_F(InstanceReplyChannelTest, SenderThatStopsReadingMakesPostsFailWithoutBreakingTheStream) {
    startKeeping();
    auto client = connect();
    ASSERT_TRUE(client->post(1227, 1, 0));
    auto channel = m_keeper.waitFor(1).at(0);
    constexpr std::int64_t kBound = 1'000'000;
    std::int64_t taken = 0;
    // The client reads nothing here, so replies pile up until no more fit. The post must then
    // return false instead of blocking; kBound ends the loop if it never does.
    while (taken < kBound && channel->post(1229, taken, 0))
        ++taken;
    ASSERT_LT(taken, kBound);
    ASSERT_GT(taken, 0);
    // Each reply counted as taken must arrive whole and in order: with 500 taken, lParam runs from
    // 0 to 499. A reply written only in part would shift the bytes of those after it.
    for (std::int64_t i = 0; i < taken; ++i) {
        auto reply = client->receive(kSafety);
        ASSERT_EQ(reply.status, Status::Record) << i;
        ASSERT_EQ(reply.record, InstanceRecord::Post(1229, i, 0));
    }
    // A time-out, not a closed status, shows that the refused reply left nothing in the stream and
    // that the connection is still up.
    EXPECT_EQ(client->receive(std::chrono::milliseconds(0)).status, Status::TimedOut);
}

TEST_F(InstanceReplyChannelTest, SenderOfGarbageIsDisconnected) {
    startKeeping();
    auto client = connect();
    ASSERT_TRUE(client->post(1227, 1, 0));
    auto channel = m_keeper.waitFor(1).at(0);
    tvx_test::Latch closed;
    channel->whenClosed([&] { closed.open(); });

    InstanceRecord garbage = InstanceRecord::Post(1227, 2, 0);
    // The cast forces a kind that decoding does not know into an otherwise good record.
    garbage.kind = static_cast<plat::InstanceRecordKind>(77);
    // Sending succeeds because the client does not check the kind; the refusal happens on the
    // server's side and shows as the closed connection below.
    ASSERT_TRUE(client->send(garbage));
    EXPECT_EQ(client->receive(kSafety).status, Status::Closed);
    ASSERT_TRUE(closed.wait());
    EXPECT_FALSE(channel->post(1229, 3, 1));
    // Checked after the closing, so the count is final: the garbage never reached the handler.
    EXPECT_EQ(m_keeper.waitFor(1).size(), 1u);
}

TEST_F(InstanceReplyChannelTest, StoppingTheServerClosesEveryConnection) {
    startKeeping();
    auto client = connect();
    ASSERT_TRUE(client->post(1227, 1, 0));
    auto channel = m_keeper.waitFor(1).at(0);
    server().stop();
    // No wait is needed after stop: when it returns, the channels are already closed.
    EXPECT_FALSE(channel->isOpen());
    EXPECT_FALSE(channel->post(1229, 3, 1));
    EXPECT_EQ(client->receive(kSafety).status, Status::Closed);
}

// A full server drops the oldest connection nobody replies on; when every one is kept for replies, the
// newcomer is refused and the kept ones go on working.
TEST_F(InstanceReplyChannelTest, ConnectionLimitDropsTheOldestIdleOrRefusesTheNewcomer) {
    for (bool keepChannels : {false, true}) {
        SCOPED_TRACE(keepChannels ? "channels kept" : "channels idle");
        TempFolder folder;
        ChannelKeeper keeper;
        auto claim = SingleInstance::ClaimOrConnect(folder.path(), kClass);
        ASSERT_TRUE(claim.isFirst()) << claim.error;
        ASSERT_TRUE(claim.server->startWithReplies(
            [&](const InstanceRecord& record, const std::shared_ptr<InstanceReplyChannel>& channel) {
                // Keeping the channel is what marks a connection as in use. With null stored, the
                // handler lets go of it on return and the connection counts as idle.
                keeper.keep(record, keepChannels ? channel : nullptr);
            }));
        std::vector<std::unique_ptr<InstanceClient>> clients;
        for (std::size_t i = 0; i < InstanceServer::kMaxConnections; ++i) {
            clients.push_back(SingleInstance::Connect(folder.path(), kClass));
            ASSERT_TRUE(clients.back()->post(1224, static_cast<std::int64_t>(i), 0));
            ASSERT_EQ(keeper.waitFor(i + 1).size(), i + 1); // accepted in this order
        }
        auto newcomer = SingleInstance::Connect(folder.path(), kClass);
        ASSERT_NE(newcomer, nullptr);
        newcomer->post(1224, 99, 0); // the kernel may take it even from a connection then refused
        const auto limit = InstanceServer::kMaxConnections;

        if (!keepChannels) {
            // The first client is the oldest connection, so it is the one that makes way for the
            // newcomer.
            EXPECT_EQ(clients[0]->receive(kSafety).status, Status::Closed);
            auto records = keeper.records(limit + 1);
            ASSERT_EQ(records.size(), limit + 1);
            EXPECT_EQ(records.back(), InstanceRecord::Post(1224, 99, 0));
        } else {
            EXPECT_EQ(newcomer->receive(kSafety).status, Status::Closed);
            // A count of 0 returns at once with what has come so far. The newcomer has already
            // seen its connection closed, so nothing of it can follow.
            EXPECT_EQ(keeper.records(0).size(), limit); // the refused one was never read
            auto channels = keeper.waitFor(limit);
            // The keeper's entries are in order of arrival, so channels[0] leads to clients[0],
            // which must still work after the refusal.
            ASSERT_TRUE(channels[0]->post(1228, 5, 6));
            auto reply = clients[0]->receive(kSafety);
            ASSERT_EQ(reply.status, Status::Record);
            EXPECT_EQ(reply.record, InstanceRecord::Post(1228, 5, 6));
        }
    }
}

} // namespace
