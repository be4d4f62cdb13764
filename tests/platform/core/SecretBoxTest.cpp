// Tests of the secret box: round trips, refusal of tampered or foreign forms, and the key file's
// creation (mode 0600, one key even when threads race to make it).
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TestDevice.h"
#include "platform/core/Files.h"
#include "platform/core/SecretBox.h"
#include "platform/core/Thread.h"

namespace plat {
namespace {

using test::TestDevice;

// Seals data and opens it again under a key file kept in the device folder. Each TestDevice is a
// new folder and so starts with no key; the first Seal creates one, while Open only uses a key
// that exists. The tests rely on this to switch keys by switching devices, and to make eight
// threads race for the first creation.
TEST(SecretBoxTest, SealsAndOpensWithTheDeviceKey) {
    TestDevice device;
    // Size 0 checks that empty data opens to an empty vector, which differs from the empty
    // optional that means refusal.
    for (size_t size : {0, 1, 7, 4096}) {
        std::vector<uint8_t> plain(size);
        for (size_t i = 0; i < size; ++i)
            plain[i] = static_cast<uint8_t>(i * 31 + 7);
        const auto sealed = SecretBox::Seal(plain);
        ASSERT_TRUE(sealed);
        EXPECT_GT(sealed->size(), plain.size());
        EXPECT_EQ(SecretBox::Open(*sealed), plain);
    }
}

TEST(SecretBoxTest, KeyFileIsPrivate) {
    TestDevice device;
    ASSERT_TRUE(SecretBox::Seal(std::vector<uint8_t>{1, 2, 3}));
    struct stat info {};
    ASSERT_EQ(::stat(SecretBox::KeyFile().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
}

TEST(SecretBoxTest, RefusesTamperedShortAndForeignForms) {
    // Declared outside the block so that the sealed bytes outlive the device whose key made them.
    std::vector<uint8_t> sealed;
    {
        TestDevice device;
        const auto made = SecretBox::Seal(std::vector<uint8_t>{'1', '2', '3', '4'});
        ASSERT_TRUE(made);
        sealed = *made;
        for (size_t i = 0; i < sealed.size(); ++i) {
            std::vector<uint8_t> tampered = sealed;
            // Flips one bit at each position in turn, so no byte of the sealed form may go
            // unchecked.
            tampered[i] ^= 0x01;
            EXPECT_FALSE(SecretBox::Open(tampered)) << i;
        }
        EXPECT_FALSE(SecretBox::Open(std::span(sealed).first(sealed.size() - 1)));
        EXPECT_FALSE(SecretBox::Open(std::vector<uint8_t>{}));
    }
    TestDevice otherDevice;
    EXPECT_FALSE(SecretBox::Open(sealed));
    EXPECT_FALSE(PathExists(SecretBox::KeyFile())); // opening never makes a key
    // Gives the second device a key of its own. The refusal above came with no key present; the
    // next one comes from a key that does not match.
    ASSERT_TRUE(SecretBox::Seal(std::vector<uint8_t>{0}));
    EXPECT_FALSE(SecretBox::Open(sealed));
}

TEST(SecretBoxTest, RacingFirstUsesAgreeOnOneKey) {
    TestDevice device;
    constexpr int kThreads = 8;
    // Sized up front so that each thread writes only its own slot. No lock is needed, and the
    // results are read only after all joins.
    std::vector<std::optional<std::vector<uint8_t>>> sealed(kThreads);
    {
        std::vector<Thread> threads(kThreads);
        for (int i = 0; i < kThreads; ++i)
            ASSERT_TRUE(
                threads[i].Start([&sealed, i] { sealed[i] = SecretBox::Seal(std::vector<uint8_t>(3, i)); }));
        for (Thread& thread : threads)
            ASSERT_TRUE(thread.Join());
    }
    for (int i = 0; i < kThreads; ++i) {
        ASSERT_TRUE(sealed[i]) << i;
        // Opening uses the key left on disk, so a thread that had sealed with a different key from
        // the race would fail here.
        EXPECT_EQ(SecretBox::Open(*sealed[i]), std::vector<uint8_t>(3, static_cast<uint8_t>(i))) << i;
    }
    const auto entries = ListDirectory(device.folder());
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 1u); // no temporary key file left behind
}

} // namespace
} // namespace plat
