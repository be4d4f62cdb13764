// CBaseException: the system's exception, carrying only a text; in debug mode its construction
// vibrates the phone for three seconds so that a tester notices every fault.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Format.h"

class CBaseException {
public:
    // Formatted messages are cut at this many characters.
    static constexpr std::size_t kMaxFormattedChars = 200;
    static constexpr int kDebugVibrationMs = 3000;

    CBaseException();
    explicit CBaseException(const std::wstring& message);
    // The message is the format with its arguments through the platform formatter, cut at 200 characters.
    // A plain text goes through the constructor above, so a '%' in it is kept as it is.
    template <typename Arg, typename... Args>
    CBaseException(std::wstring_view format, const Arg& arg, const Args&... args)
        : m_message(plat::FormatN(kMaxFormattedChars, format, arg, args...)) {
        ApplyDebugVibration();
    }
    // A copy is the same fault passed on: it does not vibrate again.
    CBaseException(const CBaseException& other) = default;
    CBaseException& operator=(const CBaseException& other) = default;
    virtual ~CBaseException() = default;

    std::wstring GetMessage() const { return m_message; }
    // Error box "Error:%s" with the message, no owner window.
    virtual void Show() const;

protected:
    // Format constructors of the derived exceptions set their text after the base's default constructor.
    void SetMessage(std::wstring message) { m_message = std::move(message); }

private:
    // Reads "debug_info" each time: a change applies to the next exception at once.
    static void ApplyDebugVibration();

    std::wstring m_message;
};
