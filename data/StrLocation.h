// CStrLocation: a cell id or a location area code bound to a place; the value is the record's key.
// Base of CStrCell and CStrLAC, which differ only in their table and trace form.
#pragma once

#include <memory>

#include "data/StrBase.h"

class CStrLocation : public CStrBase {
public:
    CStrLocation() = default;

    void Clear() override;
    int GetKey() const override { return m_value; }
    void SetKey(int key) override { m_value = key; }

    virtual int GetValue() const { return m_value; }
    virtual int GetPlace() const { return m_place; }
    virtual void SetValue(int value) { m_value = value; }
    virtual void SetPlace(int place) { m_place = place; }

    // Cells and LACs sort by value, signed.
    static bool LessByKey(const CStrLocation& a, const CStrLocation& b) { return a.m_value < b.m_value; }

protected:
    std::wstring TraceForm(const wchar_t* format) const;

private:
    int m_value = 0;
    int m_place = 0;
};

// A new record of the kind places are recognised by: a cell when "location_mode" is non-zero, else a LAC.
std::unique_ptr<CStrLocation> CreateLocationRecord();
