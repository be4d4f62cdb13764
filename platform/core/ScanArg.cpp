// ScanArg: stores a scanned value into its target only when the value fits the target's type.
#include "platform/core/ScanArg.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace plat {
namespace {

// Writes scanned values through an untyped pointer, guided by the kind and size that ScanArg
// recorded for its target. The integer methods pick a fixed-width type by size and leave the range
// check to the two templates, which touch the target only after the value has passed. StoreSigned
// and StoreUnsigned hand over to each other when the target has the other signedness. The
// remaining methods do nothing when the kind does not match.
template <class T> bool StoreChecked(void* target, long long value) {
    if (value < static_cast<long long>(std::numeric_limits<T>::min()) ||
        value > static_cast<long long>(std::numeric_limits<T>::max()))
        return false;
    const T narrow = static_cast<T>(value);
    std::memcpy(target, &narrow, sizeof narrow);
    return true;
}

// No lower bound is needed for an unsigned value: 300 is refused for uint8_t, whose maximum is
// 255, and 255 is stored.
template <class T> bool StoreCheckedUnsigned(void* target, unsigned long long value) {
    if (value > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
        return false;
    const T narrow = static_cast<T>(value);
    // Copying bytes avoids writing through a pointer of a different type of the same size, such as
    // long and long long.
    std::memcpy(target, &narrow, sizeof narrow);
    return true;
}

} // namespace

bool ScanArg::StoreSigned(long long value) const {
    // A negative number never fits an unsigned target, so -1 is refused here instead of wrapping
    // to a huge value.
    if (m_kind == Kind::Unsigned)
        return value >= 0 && StoreUnsigned(static_cast<unsigned long long>(value));
    if (m_kind != Kind::Signed)
        return false;
    switch (m_size) {
    case 1:
        return StoreChecked<int8_t>(m_target, value);
    case 2:
        return StoreChecked<int16_t>(m_target, value);
    case 4:
        return StoreChecked<int32_t>(m_target, value);
    case 8:
        return StoreChecked<int64_t>(m_target, value);
    default:
        return false;
    }
}

bool ScanArg::StoreUnsigned(unsigned long long value) const {
    // The limit is checked before the cast, which would turn larger values negative. The hand-over
    // cannot loop, because StoreSigned passes on only Unsigned targets.
    if (m_kind == Kind::Signed)
        return value <= static_cast<unsigned long long>(std::numeric_limits<long long>::max()) &&
               StoreSigned(static_cast<long long>(value));
    if (m_kind != Kind::Unsigned)
        return false;
    switch (m_size) {
    case 1:
        return StoreCheckedUnsigned<uint8_t>(m_target, value);
    case 2:
        return StoreCheckedUnsigned<uint16_t>(m_target, value);
    case 4:
        return StoreCheckedUnsigned<uint32_t>(m_target, value);
    case 8:
        return StoreCheckedUnsigned<uint64_t>(m_target, value);
    default:
        return false;
    }
}

// The target's size selects the type. Narrowing to float may lose precision, and this is not
// reported.
void ScanArg::StoreFloating(double value) const {
    if (m_kind != Kind::Floating)
        return;
    if (m_size == sizeof(float)) {
        const auto narrow = static_cast<float>(value);
        std::memcpy(m_target, &narrow, sizeof narrow);
    } else if (m_size == sizeof(double)) {
        std::memcpy(m_target, &value, sizeof value);
    } else if (m_size == sizeof(long double)) {
        *static_cast<long double*>(m_target) = value;
    }
}

void ScanArg::StoreCharacter(wchar_t value) const {
    if (m_kind != Kind::Character)
        return;
    // A narrow char target takes only ASCII; a character from 0x80 up is stored as '?'.
    if (m_size == sizeof(wchar_t))
        *static_cast<wchar_t*>(m_target) = value;
    else
        *static_cast<char*>(m_target) = value < 0x80 ? static_cast<char>(value) : '?';
}

void ScanArg::StoreText(std::wstring value) const {
    if (m_kind == Kind::Text)
        *static_cast<std::wstring*>(m_target) = std::move(value);
}

} // namespace plat
