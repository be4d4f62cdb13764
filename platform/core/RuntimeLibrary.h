// A shared library opened at run time, for the heavy ones most starts never need: opened once, resolved
// into a table of calls, and kept for the life of the process.
#pragma once

#include <string>

namespace plat {

class RuntimeLibrary {
public:
    // Opens the library by its file name; false, with the loader's reason in error, when it cannot be.
    bool Open(const char* name, std::string* error = nullptr);
    // Fills slot with the named call; false (slot null) when the library has none.
    template <class Function> bool Resolve(const char* symbol, Function& slot) const {
        slot = reinterpret_cast<Function>(Find(symbol));
        return slot != nullptr;
    }

private:
    void* Find(const char* symbol) const;

    void* m_handle = nullptr;
};

} // namespace plat
