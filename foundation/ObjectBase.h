// CObjectBase: the polymorphic root of the small value objects (time of day, stopwatch, engine messages).
// It carries no state; it only lets such objects be owned and deleted through one base pointer.
#pragma once

class CObjectBase {
public:
    CObjectBase() = default;
    CObjectBase(const CObjectBase&) = default;
    CObjectBase& operator=(const CObjectBase&) = default;
    virtual ~CObjectBase() = default;
};
