#include "platform/core/RuntimeLibrary.h"

#include <dlfcn.h>

namespace plat {

bool RuntimeLibrary::Open(const char* name, std::string* error) {
    m_handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr && error != nullptr) {
        const char* reason = ::dlerror();
        *error = std::string("cannot load ") + name + ": " + (reason != nullptr ? reason : "unknown error");
    }
    return m_handle != nullptr;
}

void* RuntimeLibrary::Find(const char* symbol) const {
    return m_handle != nullptr ? ::dlsym(m_handle, symbol) : nullptr;
}

} // namespace plat
