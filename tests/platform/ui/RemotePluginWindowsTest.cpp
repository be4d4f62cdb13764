// Tests of plug-in windows: a post to the handle reaches the plug-in's connection, one handle per
// connection, and the handle stops being a window when the connection or its owner goes.
#include "platform/ui/RemotePluginWindows.h"

#include "platform/instance/SingleInstance.h"
#include "platform/ui/Windowing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace {

using plat::InstanceClient;
using plat::InstanceRecord;
using plat::InstanceReplyChannel;
using plat::SingleInstance;
using plat::ui::HWND;
using plat::ui::RemotePluginWindows;
using Status = InstanceClient::Reply::Status;

// Only keeps a broken build from hanging: replies arrive in milliseconds.
constexpr auto kSafety = std::chrono::seconds(20);

class RemotePluginWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvx-plugin-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_claim = SingleInstance::ClaimOrConnect(m_folder, "MainWindow");
        ASSERT_TRUE(m_claim.isFirst()) << m_claim.error;
        ASSERT_TRUE(m_claim.server->startWithReplies(
            [this](const InstanceRecord&, const std::shared_ptr<InstanceReplyChannel>& channel) {
                std::lock_guard lock(m_lock);
                m_channels.push_back(channel);
                m_changed.notify_all();
            }));
    }
    void TearDown() override {
        m_claim.server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // A plug-in that registered: its connection and the channel the program got from it.
    struct Plugin {
        std::unique_ptr<InstanceClient> client;
        std::shared_ptr<InstanceReplyChannel> channel;
    };
    Plugin registerPlugin() {
        std::unique_lock lock(m_lock);
        const std::size_t before = m_channels.size();
        Plugin plugin{SingleInstance::Connect(m_folder, "MainWindow"), nullptr};
        EXPECT_TRUE(plugin.client && plugin.client->post(1227, 7, 0));
        m_changed.wait_for(lock, kSafety, [&] { return m_channels.size() > before; });
        if (m_channels.size() > before)
            plugin.channel = m_channels.back();
        return plugin;
    }
    // Closes the plug-in's connection and returns once the program has heard of it.
    void closePlugin(Plugin& plugin) {
        std::mutex lock;
        std::condition_variable changed;
        bool closed = false;
        plugin.client.reset();
        // Told after every earlier listener, the plug-in windows among them.
        plugin.channel->whenClosed([&] {
            std::lock_guard guard(lock);
            closed = true;
            changed.notify_all();
        });
        std::unique_lock guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, kSafety, [&] { return closed; }));
    }

    std::filesystem::path m_folder;
    SingleInstance::Claim m_claim;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::shared_ptr<InstanceReplyChannel>> m_channels; // guarded by m_lock
};

TEST_F(RemotePluginWindowsTest, PostToTheHandleReachesThePlugin) {
    RemotePluginWindows windows;
    Plugin plugin = registerPlugin();
    ASSERT_NE(plugin.channel, nullptr);
    const HWND hwnd = windows.HandleFor(plugin.channel);
    ASSERT_TRUE(plat::ui::IsWindow(hwnd));
    const InstanceRecord sent[] = {InstanceRecord::Post(1228, 1234, 56), InstanceRecord::Post(1229, 3, 1),
                                   InstanceRecord::Post(1230, 0, 0)};
    for (const auto& record : sent)
        EXPECT_TRUE(plat::ui::PostMessage(hwnd, record.message, static_cast<plat::ui::WPARAM>(record.wParam),
                                          static_cast<plat::ui::LPARAM>(record.lParam)));
    for (const auto& record : sent) {
        auto reply = plugin.client->receive(kSafety);
        ASSERT_EQ(reply.status, Status::Record);
        EXPECT_EQ(reply.record, record);
    }
}

TEST_F(RemotePluginWindowsTest, EachConnectionHasOneHandle) {
    RemotePluginWindows windows;
    Plugin first = registerPlugin();
    Plugin second = registerPlugin();
    const HWND hwnd = windows.HandleFor(first.channel);
    EXPECT_EQ(windows.HandleFor(first.channel), hwnd);
    EXPECT_NE(windows.HandleFor(second.channel), hwnd);
    EXPECT_EQ(windows.Count(), 2u);
}

TEST_F(RemotePluginWindowsTest, ClosedConnectionRemovesTheHandle) {
    RemotePluginWindows windows;
    Plugin plugin = registerPlugin();
    const HWND hwnd = windows.HandleFor(plugin.channel);
    ASSERT_TRUE(plat::ui::IsWindow(hwnd));
    closePlugin(plugin);
    EXPECT_FALSE(plat::ui::IsWindow(hwnd));
    EXPECT_FALSE(plat::ui::PostMessage(hwnd, 1229, 3, 1));
    EXPECT_EQ(windows.Count(), 0u);
    EXPECT_FALSE(windows.HandleFor(plugin.channel)); // no new window for a closed connection
}

TEST_F(RemotePluginWindowsTest, NoChannelGivesNoHandle) {
    RemotePluginWindows windows;
    EXPECT_FALSE(windows.HandleFor(nullptr));
    EXPECT_EQ(windows.Count(), 0u);
}

TEST_F(RemotePluginWindowsTest, HandlesGoWithTheirOwner) {
    Plugin plugin = registerPlugin();
    HWND hwnd;
    {
        RemotePluginWindows windows;
        hwnd = windows.HandleFor(plugin.channel);
        ASSERT_TRUE(plat::ui::IsWindow(hwnd));
    }
    EXPECT_FALSE(plat::ui::IsWindow(hwnd));
    EXPECT_FALSE(plat::ui::PostMessage(hwnd, 1229, 3, 1));
    closePlugin(plugin); // the owner's listener, still on the channel, finds nothing to do
}

} // namespace
