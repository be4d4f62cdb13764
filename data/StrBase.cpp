// CStrBase: row id and the instance counters shared by every record class.
// Counters are atomic because records are made on the GUI thread and on the managers' threads alike.
#include "data/StrBase.h"

std::atomic<long> CStrBase::_iCounterInstantiations{0};
std::atomic<long> CStrBase::_iCounterCurrentInstances{0};

CStrBase::CStrBase() {
    ++_iCounterInstantiations;
    ++_iCounterCurrentInstances;
}

CStrBase::CStrBase(const CStrBase& other) : m_oid(other.m_oid) {
    ++_iCounterInstantiations;
    ++_iCounterCurrentInstances;
}

CStrBase::~CStrBase() {
    --_iCounterCurrentInstances;
}

void CStrBase::ExportXML(plat::xml::XmlNode&) const {}
