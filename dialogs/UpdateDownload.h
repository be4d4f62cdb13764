// CUpdateDownload: the download of the update package on the about dialog's task thread: the package's
// digest from beside it, the package into "<path>.part" in 4096-byte reads, then the size and digest
// check, the rename over the chosen file and the shell's open. Only an http or https address is taken.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/DialogTask.h"

class CUpdateDownload {
public:
    static constexpr std::size_t kChunkBytes = 4096;
    static constexpr const wchar_t* kDigestSuffix = L".sha256";
    static constexpr const wchar_t* kPartSuffix = L".part";
    // The save chooser's filter and the name it is preset with.
    static constexpr const wchar_t* kFilterName = L"cab File";
    static constexpr const wchar_t* kFilterPattern = L"tavren.cab";
    static constexpr std::size_t kMaxPathChars = 260;

    // How the transfer ended.
    enum EndCode { kEndStopped = 0, kEndReadFailed = 1, kEndOfData = 2, kEndWriteFailed = 3 };

    enum class Result {
        Opened,        // verified, saved and handed to the shell
        Stopped,       // the dialog stopped it: nothing to tell
        NotConnected,  // no answer from the server
        Status,        // a status other than 200
        NoDigest,      // no digest beside the package
        NoSize,        // no Content-Length
        TooBig,        // more than a download may be
        Transfer,      // a read or write failed, or the body was cut short
        SizeDiffers,   // the saved file is not the announced size
        DigestDiffers, // the saved file's digest is not the published one
        SaveFailed,    // the verified file could not take the chosen name
        NotOpened,     // saved and verified, but the shell did not take it
    };
    struct Outcome {
        Result result = Result::Stopped;
        int status = 0;
        int endCode = kEndStopped;
        int lastError = 0;
        std::uint64_t received = 0;
    };

    struct Request {
        std::wstring address;   // the package's http or https address
        std::wstring phonePath; // where the user chose to save it
    };
    // Told on the task's thread; they only post.
    struct Reporter {
        std::function<void(std::uint64_t size)> range;
        std::function<void(std::uint64_t received)> progress;
    };

    static bool IsWebAddress(const std::wstring& address);
    // The name the package is saved under: the address's last part, without its query or fragment,
    // separators, a drive letter or ".."; nullopt for an address that is not http or https or names no file.
    static std::optional<std::wstring> PackageFileName(const std::wstring& address);
    // "<address>.sha256", the query kept after it.
    static std::wstring DigestAddress(const std::wstring& address);

    // The whole download; the partial file goes on every way but success, and a file already at the
    // chosen path is replaced only by a verified package.
    static Outcome Run(const Request& request, const CDialogTask::Context& context, const Reporter& reporter);

    // The box's text for an outcome that the user must hear of; empty for Opened and Stopped.
    static std::wstring OutcomeText(const Outcome& outcome);
    // The untranslated text of a connection that could not be opened (shown as an error).
    static constexpr const wchar_t* kNotConnectedText = L"Error al abrir conexi\u00f3n";
};
