// One output of the scanner: a pointer with the kind of value it can take,
// so that a conversion is only stored where its type fits.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

namespace plat {

class ScanArg {
public:
    enum class Kind { Signed, Unsigned, Floating, Character, Text, Unsupported };

    template <class T> ScanArg(T* target) {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, wchar_t> || std::is_same_v<U, char>) {
            m_kind = Kind::Character;
        } else if constexpr (std::is_integral_v<U> && !std::is_same_v<U, bool>) {
            m_kind = std::is_signed_v<U> ? Kind::Signed : Kind::Unsigned;
        } else if constexpr (std::is_floating_point_v<U>) {
            m_kind = Kind::Floating;
        } else if constexpr (std::is_same_v<U, std::wstring>) {
            m_kind = Kind::Text;
        } else {
            m_kind = Kind::Unsupported;
        }
        m_size = sizeof(U);
        if constexpr (std::is_const_v<T>) {
            m_kind = Kind::Unsupported;
        } else {
            m_target = target;
        }
        if (m_target == nullptr) {
            m_kind = Kind::Unsupported;
        }
    }

    Kind kind() const { return m_kind; }
    // Stores the value if it fits the target's type; false when it does not (out of range).
    bool StoreSigned(long long value) const;
    bool StoreUnsigned(unsigned long long value) const;
    void StoreFloating(double value) const;
    void StoreCharacter(wchar_t value) const;
    void StoreText(std::wstring value) const;

private:
    void* m_target = nullptr;
    Kind m_kind = Kind::Unsupported;
    size_t m_size = 0;
};

} // namespace plat
