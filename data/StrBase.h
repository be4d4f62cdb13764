// CStrBase: the base of the records that carry one row of a table between the tables and their users.
// A record is a plain copyable value; its row id says which stored row it came from (0 = none).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/propdb/DbTypes.h"

namespace plat::xml {
class XmlNode;
}

class CStrBase {
public:
    // The trace form is cut to this many characters, as the traces' fixed buffers hold.
    static constexpr std::size_t kMaxTraceChars = 49;

    CStrBase();
    CStrBase(const CStrBase& other);
    CStrBase& operator=(const CStrBase& other) = default;
    virtual ~CStrBase();

    plat::db::Oid GetOid() const { return m_oid; }
    void SetOid(plat::db::Oid oid) { m_oid = oid; }

    // Trace form, at most kMaxTraceChars characters.
    virtual std::wstring ToString() const = 0;
    virtual void Clear() = 0;
    virtual int GetKey() const = 0;
    virtual void SetKey(int key) = 0;
    // Writes the record into an element of the XML data file; only places write anything.
    virtual void ExportXML(plat::xml::XmlNode& element) const;

    // Diagnostics written to the trace at the end of the run.
    static std::atomic<long> _iCounterInstantiations;
    static std::atomic<long> _iCounterCurrentInstances;

private:
    plat::db::Oid m_oid = 0;
};
