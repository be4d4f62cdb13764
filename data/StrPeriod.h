// CStrPeriod: a named period of a place from a begin to an end time of day (hour and minute only).
// Id is given by the table on insert; -1 means not assigned, as does IdPlace -1.
#pragma once

#include "data/StrBase.h"
#include "platform/core/SystemTime.h"

class CStrPeriod : public CStrBase {
public:
    static constexpr int kNoId = -1;

    CStrPeriod();

    std::wstring ToString() const override;
    void Clear() override;
    int GetKey() const override { return m_id; }
    void SetKey(int key) override { m_id = key; }

    const std::wstring& GetName() const { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }
    const plat::SystemTime& GetBegin() const { return m_begin; }
    void SetBegin(const plat::SystemTime& begin) { m_begin = begin; }
    const plat::SystemTime& GetEnd() const { return m_end; }
    void SetEnd(const plat::SystemTime& end) { m_end = end; }
    int GetIdPlace() const { return m_idPlace; }
    void SetIdPlace(int idPlace) { m_idPlace = idPlace; }

    // The end is not before the begin, or the end hour is 0 (a period that ends at midnight).
    bool IsWithinOneDay() const;

    // Periods sort by begin hour, then begin minute, as unsigned 16-bit numbers.
    static bool LessByBegin(const CStrPeriod& a, const CStrPeriod& b);

private:
    int m_id = kNoId;
    int m_idPlace = kNoId;
    std::wstring m_name;
    plat::SystemTime m_begin;
    plat::SystemTime m_end;
};
