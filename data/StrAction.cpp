// CStrAction: clearing, copying (which never keeps a mask of -1), trace form and the weekday mask tests.
// The mask is read as its "%08d" text, digit by digit, exactly as the week-days dialog writes it.
#include "data/StrAction.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"

namespace {

constexpr int kMaskDigits = 8;

// The digit at position (1-based, from the left) of the mask's "%08d" text is '0'.
bool MaskDigitIsZero(int mask, int position) {
    const std::wstring text = plat::Format(L"%08d", mask);
    // A negative or longer mask has more than eight characters; its digits still count from the left.
    if (position < 1 || static_cast<std::size_t>(position) > text.size()) {
        return false;
    }
    return text[static_cast<std::size_t>(position - 1)] == L'0';
}

// Sunday is the first digit; Monday .. Saturday run from the seventh back to the second; the enabled
// flag is the last.
int PositionOf(int flag) {
    if (flag == CStrAction::kMaskFlagEnabled) {
        return kMaskDigits;
    }
    return flag == 0 ? 1 : kMaskDigits - flag;
}

int FlagAt(int position) {
    if (position == kMaskDigits) {
        return CStrAction::kMaskFlagEnabled;
    }
    return position == 1 ? 0 : kMaskDigits - position;
}

} // namespace

CStrAction::CStrAction() {
    Clear();
}

CStrAction::CStrAction(const plat::SystemTime& time) {
    ClearAt(time);
}

CStrAction::CStrAction(const CStrAction& other) : CStrBase(other) {
    CopyFrom(other);
}

CStrAction& CStrAction::operator=(const CStrAction& other) {
    if (this != &other) {
        CStrBase::operator=(other);
        CopyFrom(other);
    }
    return *this;
}

void CStrAction::CopyFrom(const CStrAction& other) {
    m_idAutonumeric = other.m_idAutonumeric;
    m_id = other.m_id;
    m_idPeriod = other.m_idPeriod;
    m_type = other.m_type;
    m_szOp1 = other.m_szOp1;
    m_szOp2 = other.m_szOp2;
    m_szOp3 = other.m_szOp3;
    m_intOp1 = other.m_intOp1;
    SetIntOp2(other.m_intOp2);
    m_intOp3 = other.m_intOp3;
    m_stOp1 = other.m_stOp1;
    m_stOp2 = other.m_stOp2;
    m_stOp3 = other.m_stOp3;
}

std::wstring CStrAction::ToString() const {
    return plat::FormatN(kMaxTraceChars, L"CStrAction:[%d,%d,%d,%d,%d,%s,%s,%s,%d,%d,%d]", GetOid(),
                         m_idAutonumeric, m_id, m_idPeriod, m_type, m_szOp1, m_szOp2, m_szOp3, m_intOp1,
                         m_intOp2, m_intOp3);
}

void CStrAction::Clear() {
    ClearAt(plat::GetLocalTime());
}

void CStrAction::ClearAt(const plat::SystemTime& time) {
    m_stOp1 = time;
    m_stOp2 = time;
    m_stOp3 = time;
    m_id = kNoId;
    m_idPeriod = kNoId;
    m_intOp1 = kNoId;
    m_intOp3 = kNoId;
    m_intOp2 = kMaskEveryDayEnabled;
    m_szOp1.clear();
    m_szOp2.clear();
    m_szOp3.clear();
}

bool CStrAction::IsEnabled() const {
    return MaskFlagIsOn(m_intOp2, kMaskFlagEnabled);
}

bool CStrAction::IsActiveToday() const {
    return IsActiveOn(plat::GetLocalTime().dayOfWeek);
}

bool CStrAction::IsActiveOn(int dayOfWeek) const {
    return dayOfWeek != kMaskFlagEnabled && MaskFlagIsOn(m_intOp2, dayOfWeek);
}

bool CStrAction::MaskFlagIsOn(int mask, int flag) {
    if (flag < 0 || flag >= kMaskFlagCount) {
        return false;
    }
    if (flag == kMaskFlagEnabled) {
        return mask % 2 == 0;
    }
    return MaskDigitIsZero(mask, PositionOf(flag));
}

CStrAction::MaskFlags CStrAction::MaskToFlags(int mask) {
    MaskFlags flags{};
    for (int flag = 0; flag < kMaskFlagCount; ++flag) {
        flags[static_cast<std::size_t>(flag)] = MaskFlagIsOn(mask, flag);
    }
    return flags;
}

int CStrAction::MaskFromFlags(const MaskFlags& on) {
    // Eight digits of 0 or 1 stay below 11111112, well inside an int.
    int mask = 0;
    for (int position = 1; position <= kMaskDigits; ++position) {
        mask = mask * 10 + (on[static_cast<std::size_t>(FlagAt(position))] ? 0 : 1);
    }
    return mask;
}
