// Tests of the file operations: errors come back as values, listings are sorted, writes are whole.
#include <gtest/gtest.h>

#include "TestDevice.h"
#include "platform/core/Files.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

using test::TestDevice;

// Runs the file functions against a real temporary folder. Each test makes its own TestDevice, so
// no files carry over between tests. Bytes turns literals into the vectors that WriteFileBytes
// takes and that the results of ReadFileBytes are compared with. Failures show as an empty or
// false result, with the cause in an optional std::error_code, and contents are read back after
// copies and moves to see which file survived.
std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(FilesTest, WritesAndReadsWholeFilesLeavingNoTemporaries) {
    TestDevice device;
    const fs::path file = device.folder() / "data.bin";
    ASSERT_TRUE(WriteFileBytes(file, Bytes("first")));
    ASSERT_TRUE(WriteFileBytes(file, Bytes("second")));
    EXPECT_EQ(ReadFileBytes(file), Bytes("second"));
    EXPECT_EQ(FileSize(file), 6u);
    const auto entries = ListDirectory(device.folder());
    ASSERT_TRUE(entries);
    // A single entry shows that neither the first write nor the overwrite left a helper file
    // beside data.bin.
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].name, L"data.bin");
}

TEST(FilesTest, ReportsErrorsInsteadOfThrowing) {
    TestDevice device;
    const fs::path missing = device.folder() / "missing";
    std::error_code error;
    EXPECT_FALSE(ReadFileBytes(missing, &error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(DeleteFile(missing, &error));
    EXPECT_FALSE(CopyFile(missing, device.folder() / "copy", false, &error));
    EXPECT_FALSE(MoveFile(missing, device.folder() / "moved", true, &error));
    EXPECT_FALSE(ListDirectory(missing, &error));
    // The parent folders do not exist either, and writing does not create them; that takes a call
    // to MakeDirectories.
    EXPECT_FALSE(WriteFileBytes(missing / "sub" / "file", Bytes("x"), &error));
    EXPECT_FALSE(FileSize(missing));
    ASSERT_TRUE(MakeDirectories(device.folder() / "folder"));
    // DeleteFile takes files only. Even an empty folder is refused, with is_a_directory as the
    // cause.
    EXPECT_FALSE(DeleteFile(device.folder() / "folder", &error));
    EXPECT_EQ(error, std::errc::is_a_directory);
}

TEST(FilesTest, CopyAndMoveRespectExistingDestinations) {
    TestDevice device;
    const fs::path a = device.folder() / "a", b = device.folder() / "b", c = device.folder() / "c";
    ASSERT_TRUE(WriteFileBytes(a, Bytes("A")));
    ASSERT_TRUE(WriteFileBytes(b, Bytes("B")));
    std::error_code error;
    // The flags have opposite senses: true makes CopyFile fail if the destination exists, while
    // true lets MoveFile replace it.
    EXPECT_FALSE(CopyFile(a, b, true, &error));
    EXPECT_EQ(ReadFileBytes(b), Bytes("B"));
    EXPECT_TRUE(CopyFile(a, b, false));
    EXPECT_EQ(ReadFileBytes(b), Bytes("A"));
    ASSERT_TRUE(WriteFileBytes(c, Bytes("C")));
    EXPECT_FALSE(MoveFile(c, b, false, &error));
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_EQ(ReadFileBytes(b), Bytes("A"));
    EXPECT_TRUE(MoveFile(c, b, true));
    EXPECT_EQ(ReadFileBytes(b), Bytes("C"));
    EXPECT_FALSE(FileExists(c));
    // The previous move left c free, so this one succeeds without permission to replace.
    EXPECT_TRUE(MoveFile(b, c, false));
    EXPECT_TRUE(FileExists(c));
    EXPECT_TRUE(DeleteFile(c));
    EXPECT_FALSE(PathExists(c));
}

TEST(FilesTest, ListsADirectorySortedByName) {
    TestDevice device;
    // Created out of order, so the sorted result cannot come from creation order.
    for (const char* name : {"zeta", "Alpha", "beta"})
        ASSERT_TRUE(WriteFileBytes(device.folder() / name, Bytes("123")));
    ASSERT_TRUE(MakeDirectories(device.folder() / "mid" / "deep"));
    const auto entries = ListDirectory(device.folder());
    ASSERT_TRUE(entries);
    std::vector<std::wstring> names;
    for (const DirectoryEntry& entry : *entries)
        names.push_back(entry.name);
    // Only "mid" appears, not "deep" inside it: the listing does not descend into subfolders.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Alpha", L"beta", L"mid", L"zeta"}));
    EXPECT_TRUE((*entries)[2].isDirectory);
    EXPECT_EQ((*entries)[0].size, 3u);
}

TEST(FilesTest, RemovesFoldersEmptyOrWhole) {
    TestDevice device;
    const fs::path tree = device.folder() / "tree";
    ASSERT_TRUE(MakeDirectories(tree / "leaf"));
    ASSERT_TRUE(WriteFileBytes(tree / "leaf" / "f", Bytes("x")));
    // The tree still holds "leaf", and RemoveDirectory takes only empty folders.
    EXPECT_FALSE(RemoveDirectory(tree));
    EXPECT_TRUE(RemoveTree(tree));
    EXPECT_FALSE(DirectoryExists(tree));
    // Removing a tree that is already gone counts as success, so callers need not check first.
    EXPECT_TRUE(RemoveTree(tree));
}

} // namespace
} // namespace plat
