// CStrAction: something to do when a period starts or ends: its kind, moment, operands and weekday mask.
// IntOp2 is the weekday mask: eight decimal digits, Sunday first, Monday seventh, the enabled flag last.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "data/StrBase.h"
#include "platform/core/SystemTime.h"

class CStrAction : public CStrBase {
public:
    // Kinds (the action's Id); a device kind equals the id of the manager that carries it out.
    static constexpr int kKindWifi = 0;
    static constexpr int kKindBluetooth = 1;
    static constexpr int kKindRinger = 2;
    static constexpr int kKindPhone = 3;
    static constexpr int kKindConnections = 4;
    static constexpr int kKindBand = 5;
    static constexpr int kKindPower = 9;
    static constexpr int kKindVibrate = 11;
    static constexpr int kKindOpenFile = 12;
    static constexpr int kKindSendMail = 13;
    static constexpr int kKindSendSms = 14;
    static constexpr int kKindTodayTheme = 15;
    static constexpr int kKindRingTone = 16;
    static constexpr int kKindBeam = 50;
    static constexpr int kKindCallForward = 51;
    static constexpr int kKindBacklight = 52;
    // IntOp1 of a device kind that leaves the device as it is.
    static constexpr int kStatusNoChange = 10;
    // Moments (the action's type).
    static constexpr int kMomentStart = 0;
    static constexpr int kMomentEnd = 1;
    static constexpr int kNoId = -1;
    // Mask 0: enabled, every day.
    static constexpr int kMaskEveryDayEnabled = 0;
    // The mask's flags: the weekdays (0 = Sunday .. 6 = Saturday), then the enabled flag.
    static constexpr int kMaskFlagEnabled = 7;
    static constexpr int kMaskFlagCount = 8;
    using MaskFlags = std::array<bool, kMaskFlagCount>;

    // Row id 0, then Clear; the key and the moment start at 0 until the table or the creator sets them.
    CStrAction();
    // The same with the time operands at `time` instead of now.
    explicit CStrAction(const plat::SystemTime& time);
    CStrAction(const CStrAction& other);
    CStrAction& operator=(const CStrAction& other);
    // Moves keep the mask as it is: it can never hold -1, every way in goes through SetIntOp2.
    CStrAction(CStrAction&& other) noexcept = default;
    CStrAction& operator=(CStrAction&& other) noexcept = default;

    std::wstring ToString() const override;
    // Time operands to the local time now; Id, IdPeriod, IntOp1, IntOp3 to -1; IntOp2 to 0; texts empty.
    // The row id, IdAutonumeric and type stay.
    void Clear() override;
    int GetKey() const override { return m_idAutonumeric; }
    void SetKey(int key) override { m_idAutonumeric = key; }

    virtual int GetId() const { return m_id; }
    virtual void SetId(int id) { m_id = id; }

    int GetIdPeriod() const { return m_idPeriod; }
    void SetIdPeriod(int idPeriod) { m_idPeriod = idPeriod; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    int GetIntOp1() const { return m_intOp1; }
    int GetIntOp2() const { return m_intOp2; }
    int GetIntOp3() const { return m_intOp3; }
    void SetIntOp1(int value) { m_intOp1 = value; }
    // -1 is never kept as a mask: it becomes 0 (enabled, every day).
    void SetIntOp2(int value) { m_intOp2 = value == -1 ? 0 : value; }
    void SetIntOp3(int value) { m_intOp3 = value; }
    const std::wstring& GetSzOp1() const { return m_szOp1; }
    const std::wstring& GetSzOp2() const { return m_szOp2; }
    const std::wstring& GetSzOp3() const { return m_szOp3; }
    void SetSzOp1(std::wstring value) { m_szOp1 = std::move(value); }
    void SetSzOp2(std::wstring value) { m_szOp2 = std::move(value); }
    void SetSzOp3(std::wstring value) { m_szOp3 = std::move(value); }
    const plat::SystemTime& GetStOp1() const { return m_stOp1; }
    const plat::SystemTime& GetStOp2() const { return m_stOp2; }
    const plat::SystemTime& GetStOp3() const { return m_stOp3; }
    void SetStOp1(const plat::SystemTime& value) { m_stOp1 = value; }
    void SetStOp2(const plat::SystemTime& value) { m_stOp2 = value; }
    void SetStOp3(const plat::SystemTime& value) { m_stOp3 = value; }

    // The mask's last digit is 0.
    bool IsEnabled() const;
    // The mask's digit of today's weekday (local time) is 0.
    bool IsActiveToday() const;
    // The same for a given weekday (0 = Sunday .. 6 = Saturday).
    bool IsActiveOn(int dayOfWeek) const;

    // The one reading of a mask's flag, shared by the engine's tests above and the week-days dialog: a
    // weekday is on when its digit is 0, the action enabled when the mask is even. False for a flag out
    // of range.
    static bool MaskFlagIsOn(int mask, int flag);
    static MaskFlags MaskToFlags(int mask);
    // The mask whose flags read back as given: a 0 digit for each flag on, 1 for each off.
    static int MaskFromFlags(const MaskFlags& on);

    // Actions sort by IdAutonumeric, signed.
    static bool LessByKey(const CStrAction& a, const CStrAction& b) {
        return a.m_idAutonumeric < b.m_idAutonumeric;
    }

private:
    void CopyFrom(const CStrAction& other);
    void ClearAt(const plat::SystemTime& time);

    int m_idAutonumeric = 0;
    int m_id = kNoId;
    int m_idPeriod = kNoId;
    int m_type = kMomentStart;
    std::wstring m_szOp1;
    std::wstring m_szOp2;
    std::wstring m_szOp3;
    int m_intOp1 = kNoId;
    int m_intOp2 = kMaskEveryDayEnabled;
    int m_intOp3 = kNoId;
    plat::SystemTime m_stOp1;
    plat::SystemTime m_stOp2;
    plat::SystemTime m_stOp3;
};
