// CUpdateDownload: the address rules, and the download's steps in order: the digest, the request, the
// reads into the partial file, the check, the rename and the open.
#include "dialogs/UpdateDownload.h"

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <vector>

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "foundation/Translator.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/device/ShellOpen.h"
#include "platform/http/Http.h"
#include "platform/install/PackageCheck.h"

namespace {

constexpr std::wstring_view kSchemes[] = {L"http://", L"https://"};
constexpr int kStatusOk = 200;
// A digest file is one line; anything longer is not one.
constexpr std::uint64_t kMaxDigestBytes = 1024;
// A package is a few megabytes; the cap keeps a wrong or hostile reply from filling the phone, and the
// progress bar's range an int.
constexpr std::uint64_t kMaxPackageBytes = 64ull << 20;

std::wstring T(const wchar_t* key) {
    return CTranslator::GetInstance()->GetText(key);
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

// The address up to its query or fragment, and the rest.
std::pair<std::wstring, std::wstring> SplitQuery(const std::wstring& address) {
    const std::size_t end = address.find_first_of(L"?#");
    if (end == std::wstring::npos)
        return {address, std::wstring()};
    return {address.substr(0, end), address.substr(end)};
}

CUpdateDownload::Outcome Ended(CUpdateDownload::Result result) {
    CUpdateDownload::Outcome outcome;
    outcome.result = result;
    return outcome;
}

} // namespace

// ---- Addresses -------------------------------------------------------------------------------------

bool CUpdateDownload::IsWebAddress(const std::wstring& address) {
    for (const std::wstring_view scheme : kSchemes) {
        if (StartsWithNoCase(address, scheme))
            return address.size() > scheme.size();
    }
    return false;
}

std::optional<std::wstring> CUpdateDownload::PackageFileName(const std::wstring& address) {
    if (!IsWebAddress(address))
        return std::nullopt;
    const std::wstring path = SplitQuery(address).first;
    const std::size_t hostStart = path.find(L"//") + 2;
    const std::size_t slash = path.rfind(L'/');
    // Without a path after the host there is no file to name.
    if (slash == std::wstring::npos || slash < hostStart)
        return std::nullopt;
    std::wstring name = path.substr(slash + 1);
    // Whatever could reach another folder goes: the other separator, a drive, "..".
    if (const std::size_t cut = name.find_last_of(L"\\:"); cut != std::wstring::npos)
        name.erase(0, cut + 1);
    for (std::size_t dots = name.find(L".."); dots != std::wstring::npos; dots = name.find(L".."))
        name.erase(dots, 2);
    std::erase_if(name, [](wchar_t c) { return c < L' '; });
    if (name.empty() || name == L".")
        return std::nullopt;
    return name;
}

std::wstring CUpdateDownload::DigestAddress(const std::wstring& address) {
    auto [path, rest] = SplitQuery(address);
    path += kDigestSuffix;
    path += rest;
    return path;
}

// ---- The download ----------------------------------------------------------------------------------

CUpdateDownload::Outcome CUpdateDownload::Run(const Request& request, const CDialogTask::Context& context,
                                              const Reporter& reporter) {
    if (!IsWebAddress(request.address))
        return Ended(Result::NotConnected);
    plat::HttpOptions options;
    options.cancel = context.Token();

    // The digest first: without it the package could not be checked, so it is not fetched at all.
    options.maxBytes = kMaxDigestBytes;
    const plat::HttpResponse digestReply = plat::HttpGet(DigestAddress(request.address), options);
    if (context.IsStopped())
        return Ended(Result::Stopped);
    if (digestReply.error != plat::HttpError::None)
        return Ended(Result::NotConnected);
    const auto digest =
        digestReply.status == kStatusOk ? plat::ParseSha256Line(digestReply.body) : std::nullopt;
    if (!digest)
        return Ended(Result::NoDigest);

    // A large package over a slow link may take long: only a stall ends it, not the whole time.
    options.maxBytes = kMaxPackageBytes;
    options.totalTimeoutMs = 0;
    plat::HttpStream stream;
    const plat::HttpError opened = stream.Open(request.address, options);
    if (context.IsStopped())
        return Ended(Result::Stopped);
    if (opened == plat::HttpError::TooLarge)
        return Ended(Result::TooBig);
    if (opened != plat::HttpError::None)
        return Ended(Result::NotConnected);
    if (stream.Status() != kStatusOk) {
        Outcome outcome = Ended(Result::Status);
        outcome.status = stream.Status();
        return outcome;
    }
    const auto announced = stream.ContentLength();
    if (!announced)
        return Ended(Result::NoSize);
    if (*announced > kMaxPackageBytes)
        return Ended(Result::TooBig);
    const std::uint64_t size = *announced;
    reporter.range(size);

    const auto target = plat::HostPath(request.phonePath);
    auto part = target;
    part += kPartSuffix;
    Outcome outcome;
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        std::vector<char> buffer(kChunkBytes);
        outcome.endCode = file ? kEndOfData : kEndWriteFailed;
        while (file) {
            std::size_t got = 0;
            const plat::HttpError read = stream.Read(buffer.data(), buffer.size(), got);
            if (read != plat::HttpError::None) {
                // A connection that ends before the announced length is the end of the data, come early.
                outcome.endCode = context.IsStopped()                 ? kEndStopped
                                  : read == plat::HttpError::Transfer ? kEndOfData
                                                                      : kEndReadFailed;
                outcome.lastError = static_cast<int>(read);
                break;
            }
            if (got == 0) {
                outcome.endCode = kEndOfData;
                break;
            }
            if (!file.write(buffer.data(), static_cast<std::streamsize>(got))) {
                outcome.endCode = kEndWriteFailed;
                break;
            }
            outcome.received += got;
            reporter.progress(outcome.received);
            if (context.IsStopped()) {
                outcome.endCode = kEndStopped;
                break;
            }
        }
        if (outcome.endCode == kEndOfData && !file.flush())
            outcome.endCode = kEndWriteFailed;
    }
    stream.Close();

    auto discard = [&part](Result result, Outcome ended) {
        std::error_code ignored;
        plat::DeleteFile(part, &ignored);
        ended.result = result;
        return ended;
    };
    if (outcome.endCode == kEndStopped || context.IsStopped())
        return discard(Result::Stopped, outcome);
    if (outcome.endCode != kEndOfData || outcome.received != size)
        return discard(Result::Transfer, outcome);
    switch (plat::VerifyPackage(part, size, *digest)) {
    case plat::PackageCheck::Passed:
        break;
    case plat::PackageCheck::SizeDiffers:
        return discard(Result::SizeDiffers, outcome);
    case plat::PackageCheck::DigestDiffers:
        return discard(Result::DigestDiffers, outcome);
    case plat::PackageCheck::Unreadable:
        outcome.endCode = kEndWriteFailed;
        return discard(Result::Transfer, outcome);
    }
    if (context.IsStopped())
        return discard(Result::Stopped, outcome);
    std::error_code error;
    if (!plat::MoveFile(part, target, true, &error)) {
        TraceLog(kTraceError, L"CUpdateDownload: the package could not be saved as %s", request.phonePath);
        return discard(Result::SaveFailed, outcome);
    }
    plat::ShellExecuteInfo open;
    open.file = request.phonePath;
    if (!plat::ShellExecuteEx(open)) {
        TraceLog(kTraceError, L"CUpdateDownload: the shell did not take %s", request.phonePath);
        outcome.result = Result::NotOpened;
        return outcome;
    }
    outcome.result = Result::Opened;
    return outcome;
}

// ---- What the user is told -------------------------------------------------------------------------

std::wstring CUpdateDownload::OutcomeText(const Outcome& outcome) {
    switch (outcome.result) {
    case Result::Opened:
    case Result::Stopped:
        return {};
    case Result::NotConnected:
        return kNotConnectedText;
    case Result::Status:
        return plat::Format(T(L"ERROR_ABOUT_DOWNLOAD_STATUS"), outcome.status);
    case Result::NoDigest:
        return T(L"ERROR_ABOUT_DOWNLOAD_NO_DIGEST");
    case Result::NoSize:
        return T(L"ERROR_ABOUT_DOWNLOAD_NO_SIZE");
    case Result::TooBig:
        return T(L"ERROR_ABOUT_DOWNLOAD_TOO_BIG");
    case Result::Transfer:
    case Result::SaveFailed:
        return plat::Format(T(L"ERROR_ABOUT_DOWNLOAD_FILE"),
                            outcome.result == Result::SaveFailed ? static_cast<int>(kEndWriteFailed)
                                                                 : outcome.endCode,
                            outcome.lastError);
    case Result::SizeDiffers:
        return T(L"ERROR_ABOUT_DOWNLOAD_SIZE");
    case Result::DigestDiffers:
        return T(L"ERROR_ABOUT_DOWNLOAD_DIGEST");
    case Result::NotOpened:
        return T(L"ERROR_ABOUT_DOWNLOAD_NOT_OPENED");
    }
    return {};
}
