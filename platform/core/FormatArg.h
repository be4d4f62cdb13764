// One argument of the formatter, with the kind of value it holds, so that each conversion can be
// checked against it. Holds views: it lives only for the call it was made for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace plat {

// Captures one value of nearly any type as a kind plus a matching field. The constructor picks the
// kind at compile time from the argument's type, and the formatter reads kind() first and then the
// accessor that fits it. Integers, characters and pointers share two 64-bit fields, with m_bytes
// recording the original width. Text is held as a view, with a separate flag for a null pointer. A
// type that matches no branch still compiles and is marked Unsupported.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Character, Floating, WideText, NarrowText, Pointer, Unsupported };

    // The order of the tests matters: bool and the character types are integral too, and text
    // pointers are pointers too, so they must be caught before the general branches. Decay turns a
    // string literal into a character pointer.
    template <class T> FormatArg(const T& value) {
        using U = std::remove_cvref_t<std::decay_t<T>>;
        m_bytes = sizeof(U);
        if constexpr (std::is_same_v<U, bool>) {
            m_kind = Kind::Signed;
            m_signed = value ? 1 : 0;
        } else if constexpr (std::is_same_v<U, char> || std::is_same_v<U, wchar_t> ||
                             std::is_same_v<U, char8_t> || std::is_same_v<U, char16_t> ||
                             std::is_same_v<U, char32_t>) {
            m_kind = Kind::Character;
            // Going through the unsigned type of the same width stops sign extension: a char
            // holding byte 0xE9 becomes 233, not a huge number.
            m_unsigned = static_cast<uint32_t>(static_cast<std::make_unsigned_t<U>>(value));
        } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
            m_kind = Kind::Signed;
            m_signed = value;
        } else if constexpr (std::is_integral_v<U>) {
            m_kind = Kind::Unsigned;
            m_unsigned = value;
        } else if constexpr (std::is_enum_v<U>) {
            *this = FormatArg(static_cast<std::underlying_type_t<U>>(value));
        } else if constexpr (std::is_floating_point_v<U>) {
            m_kind = Kind::Floating;
            m_floating = static_cast<double>(value);
        } else if constexpr (std::is_same_v<U, const wchar_t*> || std::is_same_v<U, wchar_t*>) {
            SetWide(value);
        } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
            SetNarrow(value);
        } else if constexpr (std::is_convertible_v<const T&, std::wstring_view>) {
            // Takes std::wstring, its views and other types that convert to one. Embedded NULs are
            // kept, since the length comes from the view.
            m_kind = Kind::WideText;
            m_wide = std::wstring_view(value);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            m_kind = Kind::NarrowText;
            m_narrow = std::string_view(value);
        } else if constexpr (std::is_pointer_v<U> || std::is_null_pointer_v<U>) {
            m_kind = Kind::Pointer;
            // The address is only stored as a number; the pointer is not followed.
            m_unsigned = reinterpret_cast<uintptr_t>(static_cast<const void*>(value));
        } else {
            m_kind = Kind::Unsupported;
        }
    }

    Kind kind() const { return m_kind; }
    // For the other kinds this reinterprets the unsigned field, which holds 0 unless the value was
    // an unsigned integer, a character or a pointer.
    int64_t AsSigned() const { return m_kind == Kind::Signed ? m_signed : static_cast<int64_t>(m_unsigned); }
    // A negative number reads as the unsigned value of its own width (-1 as an int is 0xFFFFFFFF).
    uint64_t AsUnsigned() const {
        if (m_kind != Kind::Signed)
            return m_unsigned;
        const auto bits = static_cast<uint64_t>(m_signed);
        // Masks off the sign extension: -2 held in a 2-byte type gives 0xFFFE. Eight-byte values
        // take the other branch because shifting by 64 bits is undefined.
        return m_bytes >= sizeof(uint64_t) ? bits : bits & ((uint64_t{1} << (8 * m_bytes)) - 1);
    }
    double AsFloating() const { return m_floating; }
    bool IsNullText() const { return m_nullText; }
    std::wstring_view AsWide() const { return m_wide; }
    std::string_view AsNarrow() const { return m_narrow; }

private:
    void SetWide(const wchar_t* text) {
        m_kind = Kind::WideText;
        // A view cannot be built from a null pointer, so null becomes an empty view and this flag
        // tells it apart from a real empty string.
        m_nullText = text == nullptr;
        m_wide = text ? std::wstring_view(text) : std::wstring_view();
    }
    void SetNarrow(const char* text) {
        m_kind = Kind::NarrowText;
        m_nullText = text == nullptr;
        m_narrow = text ? std::string_view(text) : std::string_view();
    }

    Kind m_kind = Kind::Unsupported;
    size_t m_bytes = 0;
    int64_t m_signed = 0;
    // Also holds characters and the addresses of pointers.
    uint64_t m_unsigned = 0;
    double m_floating = 0;
    bool m_nullText = false;
    std::wstring_view m_wide;
    std::string_view m_narrow;
};

} // namespace plat
