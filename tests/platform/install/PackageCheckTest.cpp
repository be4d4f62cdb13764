// Tests of the package check: digests of known texts, the sha256sum line, and a package whose size or
// bytes differ from what was published.
#include <gtest/gtest.h>

#include "platform/core/Files.h"
#include "platform/install/PackageCheck.h"
#include "tests/support/TempDevice.h"

namespace plat {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

constexpr const char* kAbcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* kEmptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

class PackageCheckTest : public testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, std::string_view text) {
        const auto path = m_scratch.Folder() / name;
        EXPECT_TRUE(WriteFileBytes(path, Bytes(text)));
        return path;
    }
    tvx_test::TempDevice m_scratch{"tvx-package"};
};

TEST_F(PackageCheckTest, DigestsOfKnownTextsAndOfABigFile) {
    EXPECT_EQ(Sha256Hex(*Sha256File(Write("abc", "abc"))), kAbcDigest);
    EXPECT_EQ(Sha256Hex(*Sha256File(Write("empty", ""))), kEmptyDigest);
    EXPECT_EQ(Sha256Hex(Sha256Bytes(Bytes("abc"))), kAbcDigest);
    // Longer than one read block: the blocks are summed in order.
    const std::string big(200 * 1024 + 7, 'x');
    const auto whole = Sha256File(Write("big", big));
    ASSERT_TRUE(whole);
    EXPECT_NE(*whole, *Sha256File(Write("big2", big.substr(1))));
    EXPECT_FALSE(Sha256File(m_scratch.Folder() / "missing"));
}

TEST(Sha256Line, ReadsWhatSha256sumWrites) {
    struct Case {
        std::string line;
        bool valid;
    };
    const std::string abc = kAbcDigest;
    std::string upper = abc;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string notHex = abc;
    notHex[0] = 'g';
    const Case cases[] = {
        {abc + "  tavren.cab\n", true},
        {abc + " *tavren.cab\n", true}, // binary mode
        {abc, true},
        {abc + "\r\n", true},
        {upper, true},
        {abc.substr(0, 63), false},
        {abc + "0", false}, // 65 digits
        {notHex, false},
        {"", false},
        {"<html>Not found</html>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto digest = ParseSha256Line(c.line);
        ASSERT_EQ(digest.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(Sha256Hex(*digest), abc);
        }
    }
}

TEST_F(PackageCheckTest, APackagePassesOnlyWithItsSizeAndDigest) {
    const auto package = Write("tavren.cab", "abc");
    const Sha256Digest right = *ParseSha256Line(kAbcDigest);
    const Sha256Digest wrong = *ParseSha256Line(kEmptyDigest);
    EXPECT_EQ(VerifyPackage(package, 3, right), PackageCheck::Passed);
    EXPECT_EQ(VerifyPackage(package, 4, right), PackageCheck::SizeDiffers);
    EXPECT_EQ(VerifyPackage(package, 3, wrong), PackageCheck::DigestDiffers);
    EXPECT_EQ(VerifyPackage(m_scratch.Folder() / "missing.cab", 3, right), PackageCheck::Unreadable);
}

} // namespace
} // namespace plat
