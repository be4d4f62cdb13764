// The update download on its own: the address rules, and a download against the loopback update host
// for every way it can end: opened only when the size and the digest are right, and otherwise nothing
// opened, no partial file, and a file already at the chosen path left as it was.
#include "dialogs/UpdateDownload.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "DialogEnvironment.h"
#include "UpdateServer.h"
#include "foundation/Translator.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/device/ShellOpen.h"
#include "tests/support/HttpHostGuard.h"

namespace {

using Result = CUpdateDownload::Result;

// Where the finished package ends up. The tests also look for the same path with ".part" added,
// which must not be left behind after any outcome.
constexpr const wchar_t* kSaved = L"\\My Documents\\tavren.cab";

std::filesystem::path Host(const std::wstring& phonePath) {
    return plat::HostPath(phonePath);
}

// A file that cannot be read gives "(none)" and not an empty text, so a missing file and an empty
// one look different in a failed comparison.
std::string ReadAll(const std::filesystem::path& path) {
    const auto bytes = plat::ReadFileBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
}

TEST(UpdateAddress, OnlyWebAddressesNameAFileAndTheNameCannotLeaveTheFolder) {
    struct Case {
        const wchar_t* address;
        // No value means the address is refused: its scheme is not http or https, or no usable
        // name is left.
        std::optional<std::wstring> name;
    };
    // The name is what follows the last slash, backslash or colon, without query or fragment, and
    // with dots at either end taken off. So "a/..\..\evil.cab" and "C:evil.cab" both give
    // "evil.cab", "..cab.." gives "cab", and ".." leaves nothing and is refused. The scheme may be
    // in capitals, and the name keeps its own.
    const Case cases[] = {
        {L"http://127.0.0.1:8080/a/../../x.cab?y", L"x.cab"},
        {L"https://127.0.0.1/pkg/tavren.cab", L"tavren.cab"},
        {L"HTTP://127.0.0.1/TAVREN.CAB#part", L"TAVREN.CAB"},
        {L"http://127.0.0.1/a/..\\..\\evil.cab", L"evil.cab"},
        {L"http://127.0.0.1/C:evil.cab", L"evil.cab"},
        {L"http://127.0.0.1/a/..cab..", L"cab"},
        {L"http://127.0.0.1/a/..", std::nullopt},
        {L"http://127.0.0.1/", std::nullopt},
        {L"http://127.0.0.1", std::nullopt},
        {L"http://", std::nullopt},
        {L"file:///etc/passwd", std::nullopt},
        {L"ftp://127.0.0.1/tavren.cab", std::nullopt},
        {L"\\Windows\\tavren.cab", std::nullopt},
        {L"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::WideToUtf8(c.address));
        EXPECT_EQ(CUpdateDownload::PackageFileName(c.address), c.name);
    }
    EXPECT_EQ(CUpdateDownload::DigestAddress(L"http://h/x.cab"), L"http://h/x.cab.sha256");
    // The suffix belongs to the path, so it goes in front of the query; added at the very end it
    // would become part of the value of v.
    EXPECT_EQ(CUpdateDownload::DigestAddress(L"http://h/x.cab?v=2"), L"http://h/x.cab.sha256?v=2");
}

// Runs the download on the test's own thread against a local server, without a dialog. Each test
// then looks at the outcome, the file at the chosen path, the partial file and the list of opened
// files.
class UpdateDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list of opened files is kept outside the fixture, so it is emptied first; otherwise
        // a package opened by an earlier test would count here.
        ASSERT_TRUE(plat::ClearShellOpenedFiles());
        ASSERT_TRUE(plat::MakeDirectories(Host(kSaved).parent_path()));
        std::error_code ignored;
        std::filesystem::remove(Host(kSaved), ignored);
    }
    void TearDown() override {
        // Checked after each test: the guard must have had no request to refuse.
        EXPECT_EQ(m_guard.Refused(), std::vector<std::string>{});
        std::error_code ignored;
        std::filesystem::remove(Host(kSaved), ignored);
    }

    // The context has no window, and it shares m_stopped with the test, so setting that flag is
    // how a test stops a running download. m_range and m_progress are not cleared between calls,
    // so their values are meaningful only in a test that downloads once.
    CUpdateDownload::Outcome Download(const std::wstring& address, std::function<void()> onProgress = {}) {
        CDialogTask::Context context(plat::ui::HWND{}, m_stopped, std::make_shared<plat::CancelToken>());
        CUpdateDownload::Reporter reporter;
        reporter.range = [this](std::uint64_t size) { m_range = size; };
        reporter.progress = [this, onProgress](std::uint64_t received) {
            // Records the running total before the callback runs, so a callback that stops the
            // download still leaves its own chunk in the list.
            m_progress.push_back(received);
            if (onProgress)
                onProgress();
        };
        return CUpdateDownload::Run({address, kSaved}, context, reporter);
    }

    // Declared before the server, so the guard is in place before the server starts and goes after
    // it.
    tvx_test::HttpHostGuard m_guard;
    UpdateServer m_server;
    std::shared_ptr<std::atomic<bool>> m_stopped = std::make_shared<std::atomic<bool>>(false);
    std::uint64_t m_range = 0;
    std::vector<std::uint64_t> m_progress;
};

TEST_F(UpdateDownloadTest, ARightPackageIsSavedInChunksCheckedAndOpened) {
    const auto outcome = Download(m_server.PackageUrl());
    EXPECT_EQ(outcome.result, Result::Opened);
    EXPECT_EQ(CUpdateDownload::OutcomeText(outcome), L"");
    EXPECT_EQ(ReadAll(Host(kSaved)), m_server.Current().package);
    EXPECT_FALSE(plat::PathExists(Host(std::wstring(kSaved) + L".part")));
    // The opened file is listed by its phone path, not by the host path used to read it.
    EXPECT_EQ(plat::ShellOpenedFiles(), std::vector<std::wstring>{kSaved});
    EXPECT_EQ(m_range, 10000u);
    ASSERT_FALSE(m_progress.empty());
    EXPECT_EQ(m_progress.back(), 10000u);
    // The values are running totals, so the difference of neighbours is the size of one step. They
    // are unsigned: a total that went backwards would wrap to a huge number and fail as well.
    for (std::size_t i = 1; i < m_progress.size(); ++i)
        EXPECT_LE(m_progress[i] - m_progress[i - 1], CUpdateDownload::kChunkBytes);
    const auto requests = m_server.Server().Requests();
    // An ASSERT because the two lines after it index the list.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, UpdateServer::kDigestPath) << "the digest comes first";
    EXPECT_EQ(requests[1].path, UpdateServer::kPackagePath);
}

// A reply without Content-Length: the loopback host always announces one, so this one sends chunks.
class ChunkedServer {
public:
    // Both texts are taken by value and copied into the handlers, which run on the server's
    // threads after the constructor has returned.
    ChunkedServer(std::string digestLine, std::string body) {
        m_server.Get(UpdateServer::kDigestPath,
                     [digestLine](const httplib::Request&, httplib::Response& out) {
                         out.set_content(digestLine, "text/plain");
                     });
        m_server.Get(UpdateServer::kPackagePath, [body](const httplib::Request&, httplib::Response& out) {
            out.set_chunked_content_provider("application/octet-stream",
                                             [body](size_t, httplib::DataSink& sink) {
                                                 // Writes the whole body in one go; done() then marks
                                                 // the end, which the client could not tell otherwise
                                                 // without an announced length.
                                                 sink.write(body.data(), body.size());
                                                 sink.done();
                                                 return true;
                                             });
        });
        // Binding comes before the thread starts, so the port is known by the time PackageUrl is
        // called, and a free port avoids clashes with other servers.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits until the server is listening, so that the first request finds it and the
        // destructor's stop() meets a running server.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~ChunkedServer() {
        // stop() makes the listening call return; only then can the join end.
        m_server.stop();
        m_thread.join();
    }
    std::wstring PackageUrl() const {
        return L"http://127.0.0.1:" + std::to_wstring(m_port) + plat::Utf8ToWide(UpdateServer::kPackagePath);
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

TEST_F(UpdateDownloadTest, AnythingButARightPackageOpensNothingAndLeavesNoPartialFile) {
    struct Case {
        const char* name;
        std::function<void(UpdateServer::Settings&)> change;
        Result result;
        // Left empty where the exact text is not fixed in advance; the test then asks only that
        // some text is shown.
        std::wstring box;
    };
    auto* t = CTranslator::GetInstance();
    // Each case changes one setting of a server that is otherwise right, so the result can have
    // only that cause. For the body cut short, 20000 bytes are announced while the package has
    // 10000.
    const Case cases[] = {
        {"wrong digest", [](auto& s) { s.digest = UpdateServer::Digest::Wrong; }, Result::DigestDiffers,
         t->GetText(L"ERROR_ABOUT_DOWNLOAD_DIGEST")},
        {"no digest", [](auto& s) { s.digest = UpdateServer::Digest::None; }, Result::NoDigest,
         t->GetText(L"ERROR_ABOUT_DOWNLOAD_NO_DIGEST")},
        {"body cut short", [](auto& s) { s.announcedLength = 20000; }, Result::Transfer, L""},
        {"not found", [](auto& s) { s.packageStatus = 404; }, Result::Status,
         t->FormatText(L"ERROR_ABOUT_DOWNLOAD_STATUS", 404)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each round, so that a file replaced or deleted by a failed download is
        // noticed.
        ASSERT_TRUE(plat::WriteFileBytes(Host(kSaved), std::vector<uint8_t>{'o', 'l', 'd'}));
        // Settings stay on the server between rounds; without this reset the wrong digest of the
        // first case would still be there in the later ones.
        m_server.Change([](auto& s) { s = UpdateServer::Settings{}; });
        m_server.Change(c.change);
        const auto outcome = Download(m_server.PackageUrl());
        EXPECT_EQ(outcome.result, c.result);
        if (!c.box.empty())
            EXPECT_EQ(CUpdateDownload::OutcomeText(outcome), c.box);
        else
            EXPECT_FALSE(CUpdateDownload::OutcomeText(outcome).empty());
        EXPECT_EQ(ReadAll(Host(kSaved)), "old");
        EXPECT_FALSE(plat::PathExists(Host(std::wstring(kSaved) + L".part")));
        EXPECT_TRUE(plat::ShellOpenedFiles().empty());
    }
}

TEST_F(UpdateDownloadTest, ACutBodyEndsWithCodeTwoAndNoSizeIsRefused) {
    m_server.Change([](auto& s) { s.announcedLength = 20000; });
    const auto cut = Download(m_server.PackageUrl());
    EXPECT_EQ(cut.result, Result::Transfer);
    // All 10000 bytes of the package arrived, but 20000 were announced, so the download counts as
    // failed however complete the file may look.
    EXPECT_EQ(cut.received, 10000u);
    EXPECT_EQ(cut.endCode, CUpdateDownload::kEndOfData) << "the data ended early";
    EXPECT_EQ(CUpdateDownload::OutcomeText(cut),
              CTranslator::GetInstance()->FormatText(L"ERROR_ABOUT_DOWNLOAD_FILE", 2, cut.lastError));

    ASSERT_TRUE(plat::WriteFileBytes(Host(kSaved), std::vector<uint8_t>{'o', 'l', 'd'}));
    const std::string body = "unsized";
    // The digest is the right one for this body, which leaves the missing size as the only reason
    // to refuse it.
    ChunkedServer chunked(plat::Sha256Hex(plat::Sha256Bytes(
                              std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()))),
                          body);
    const auto unsized = Download(chunked.PackageUrl());
    EXPECT_EQ(unsized.result, Result::NoSize);
    EXPECT_EQ(CUpdateDownload::OutcomeText(unsized),
              CTranslator::GetInstance()->GetText(L"ERROR_ABOUT_DOWNLOAD_NO_SIZE"));
    EXPECT_EQ(ReadAll(Host(kSaved)), "old");
    EXPECT_FALSE(plat::PathExists(Host(std::wstring(kSaved) + L".part")));
    EXPECT_TRUE(plat::ShellOpenedFiles().empty());
}

TEST_F(UpdateDownloadTest, AStopEndsTheDownloadAfterItsChunkAndOpensNothing) {
    m_server.Change([](auto& s) {
        // Pieces of exactly one chunk with a pause between them keep the rest of the package
        // outstanding when the first chunk is reported. If it came all at once, the stop might be
        // noticed too late.
        s.pieceBytes = CUpdateDownload::kChunkBytes;
        s.pieceDelayMs = 20;
    });
    // Sets the flag from within the first progress report, so the stop falls at a fixed point and
    // not at a moment that depends on timing.
    const auto outcome = Download(m_server.PackageUrl(), [this] { m_stopped->store(true); });
    EXPECT_EQ(outcome.result, Result::Stopped);
    EXPECT_EQ(m_progress.size(), 1u) << "no read after the chunk that saw the stop";
    // A stop is not an error to be reported, so like a successful download it has no text.
    EXPECT_EQ(CUpdateDownload::OutcomeText(outcome), L"");
    EXPECT_FALSE(plat::PathExists(Host(kSaved)));
    EXPECT_FALSE(plat::PathExists(Host(std::wstring(kSaved) + L".part")));
    EXPECT_TRUE(plat::ShellOpenedFiles().empty());
}

TEST_F(UpdateDownloadTest, AFileAddressIsRefusedWithoutAnyRequest) {
    const auto outcome = Download(L"file:///My Documents/tavren.cab");
    EXPECT_EQ(outcome.result, Result::NotConnected);
    // The address is turned down before anything is sent, so not even the digest has been asked
    // for.
    EXPECT_TRUE(m_server.Server().Requests().empty());
    EXPECT_TRUE(plat::ShellOpenedFiles().empty());
}

} // namespace
