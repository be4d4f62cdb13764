// Tests of the notice of file writes: the watched names wake the owner, other files do not, a file made
// after the watch began is watched too, and a folder that goes away ends the watch.
#include "platform/core/FileWatch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace plat {
namespace {

// Long enough for the kernel's notice on a loaded machine; a passing run never waits it out.
constexpr uint32_t kNoticeMs = 5000;
// How long a notice that should not come is given.
constexpr uint32_t kQuietMs = 50;

class FileWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        m_folder = std::filesystem::temp_directory_path() / ("tvx-watch-" + std::to_string(seed()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    void append(const std::string& name) { std::ofstream(m_folder / name, std::ios::app) << "x"; }

    std::filesystem::path m_folder;
    Event m_changed{false, false};
};

TEST_F(FileWatchTest, WatchedNamesWakeTheOwnerAndOthersDoNot) {
    append("device.db");
    FileWatch watch(m_folder, {"device.db", "device.db-wal"}, m_changed);
    ASSERT_TRUE(watch.IsWatching());
    append("other.txt");
    EXPECT_EQ(m_changed.Wait(kQuietMs), WaitResult::Timeout);
    append("device.db");
    EXPECT_EQ(m_changed.Wait(kNoticeMs), WaitResult::Signaled);
    append("device.db-wal"); // not there when the watch began
    EXPECT_EQ(m_changed.Wait(kNoticeMs), WaitResult::Signaled);
    std::filesystem::remove(m_folder / "device.db-wal");
    EXPECT_EQ(m_changed.Wait(kNoticeMs), WaitResult::Signaled);
}

TEST_F(FileWatchTest, FolderThatGoesEndsTheWatch) {
    FileWatch watch(m_folder, {"device.db"}, m_changed);
    ASSERT_TRUE(watch.IsWatching());
    std::filesystem::remove_all(m_folder);
    EXPECT_EQ(m_changed.Wait(kNoticeMs), WaitResult::Signaled);
    EXPECT_FALSE(watch.IsWatching());
    FileWatch missing(m_folder, {"device.db"}, m_changed);
    EXPECT_FALSE(missing.IsWatching());
}

} // namespace
} // namespace plat
