// CExceptionDB: the exception of the database object and the tables, with an English text.
// Its formatted constructor behaves as the base's: platform formatter, cut at 200 characters.
#pragma once

#include "foundation/BaseException.h"

class CExceptionDB : public CBaseException {
public:
    explicit CExceptionDB(const std::wstring& message) : CBaseException(message) {}
    template <typename Arg, typename... Args>
    CExceptionDB(std::wstring_view format, const Arg& arg, const Args&... args) : CBaseException() {
        SetMessage(plat::FormatN(kMaxFormattedChars, format, arg, args...));
    }
    CExceptionDB(const CExceptionDB&) = default;
    CExceptionDB& operator=(const CExceptionDB&) = default;
};
