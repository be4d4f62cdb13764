// The starts of phone programs, kept in the device registry under HKLM "\Device\Shell\Started" as numbered
// pairs of values, and the modules registered to play a program.
#include "platform/device/ProgramStart.h"

#include <algorithm>
#include <condition_variable>
#include <cwctype>
#include <map>
#include <mutex>

#include "platform/core/Format.h"
#include "platform/device/SimulatedPhone.h"
#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/Registry.h"

namespace plat {

namespace {

constexpr const wchar_t* kStartedKey = L"\\Device\\Shell\\Started";
constexpr const wchar_t* kNextValue = L"Next";
constexpr const wchar_t* kArgumentsSuffix = L" arguments";

struct Registration {
    std::wstring program;
    std::wstring arguments;
    ProgramHandler handler;
};

struct Modules {
    std::mutex lock;
    std::condition_variable idle;
    std::map<int, Registration> registrations; // guarded by lock
    int nextId = 1;                            // guarded by lock
    int running = 0;                           // guarded by lock: handlers being called
};

Modules& TheModules() {
    // Never destroyed: a module may unregister while the process ends.
    static Modules* const modules = new Modules;
    return *modules;
}

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

// The file name of a program named by its name or its path in the program folder; empty otherwise.
std::wstring FileName(const std::wstring& program) {
    const std::wstring lower = Lower(program);
    const std::wstring folder = Lower(kProgramFolder);
    std::wstring name = lower.starts_with(folder) ? lower.substr(folder.size()) : lower;
    return name.find(L'\\') == std::wstring::npos ? name : std::wstring();
}

std::wstring EntryName(uint32_t sequence) {
    return Format(L"%010u", sequence);
}

bool IsKnown(const std::wstring& name) {
    if (name == kProgramControlPanel || name == kProgramConnectionSettings)
        return true;
    Modules& modules = TheModules();
    std::lock_guard lock(modules.lock);
    return std::any_of(modules.registrations.begin(), modules.registrations.end(),
                       [&](const auto& entry) { return Lower(entry.second.program) == name; });
}

// Takes the error a tester set for the next start, clearing it.
uint32_t TakeStartError() {
    uint32_t error = 0;
    SimulatedPhone::Get().Update([&](PhoneState& state) {
        error = static_cast<uint32_t>(state.programStartError);
        state.programStartError = 0;
    });
    return error;
}

bool Record(const std::wstring& program, const std::wstring& arguments) {
    RegKey key;
    if (RegCreateKeyEx(RegRoot::HKLM, kStartedKey, key) != kErrorSuccess)
        return false;
    uint32_t next = 0;
    RegistryGetDWORD(RegRoot::HKLM, kStartedKey, kNextValue, next);
    const std::wstring name = EntryName(next);
    bool stored =
        RegistrySetString(RegRoot::HKLM, kStartedKey, name, program) == kErrorSuccess &&
        RegistrySetString(RegRoot::HKLM, kStartedKey, name + kArgumentsSuffix, arguments) == kErrorSuccess &&
        RegistrySetDWORD(RegRoot::HKLM, kStartedKey, kNextValue, next + 1) == kErrorSuccess;
    if (stored && next >= kProgramStartsKept) {
        const std::wstring oldest = EntryName(next - kProgramStartsKept);
        RegDeleteValue(key, oldest);
        RegDeleteValue(key, oldest + kArgumentsSuffix);
    }
    RegCloseKey(key);
    return stored;
}

// Calls the module registered for the pair, if any, outside the lock; unregistering waits for it.
void RunModule(const std::wstring& name, const std::wstring& arguments) {
    Modules& modules = TheModules();
    ProgramHandler handler;
    {
        std::lock_guard lock(modules.lock);
        for (const auto& [id, registration] : modules.registrations)
            if (Lower(registration.program) == name && registration.arguments == arguments)
                handler = registration.handler;
        if (!handler)
            return;
        ++modules.running;
    }
    handler();
    {
        std::lock_guard lock(modules.lock);
        --modules.running;
    }
    modules.idle.notify_all();
}

} // namespace

uint32_t StartPhoneProgram(const std::wstring& program, const std::wstring& arguments) {
    const std::wstring name = FileName(program);
    if (name.empty() || !IsKnown(name))
        return kErrorFileNotFound;
    if (const uint32_t error = TakeStartError())
        return error;
    if (!Record(program, arguments))
        return kErrorRegistryIoFailed;
    RunModule(name, arguments);
    return kErrorSuccess;
}

int RegisterPhoneProgram(const std::wstring& program, const std::wstring& arguments, ProgramHandler handler) {
    Modules& modules = TheModules();
    std::lock_guard lock(modules.lock);
    std::erase_if(modules.registrations, [&](const auto& entry) {
        return Lower(entry.second.program) == Lower(program) && entry.second.arguments == arguments;
    });
    const int id = modules.nextId++;
    modules.registrations[id] = Registration{program, arguments, std::move(handler)};
    return id;
}

void UnregisterPhoneProgram(int id) {
    Modules& modules = TheModules();
    std::unique_lock lock(modules.lock);
    modules.registrations.erase(id);
    modules.idle.wait(lock, [&] { return modules.running == 0; });
}

std::vector<ProgramStart> ProgramStarts() {
    std::vector<ProgramStart> starts;
    RegKey key;
    if (RegOpenKeyEx(RegRoot::HKLM, kStartedKey, key) != kErrorSuccess)
        return starts;
    uint32_t next = 0;
    RegistryGetDWORD(RegRoot::HKLM, kStartedKey, kNextValue, next);
    const uint32_t first = next > kProgramStartsKept ? next - uint32_t(kProgramStartsKept) : 0;
    for (uint32_t sequence = first; sequence < next; ++sequence) {
        ProgramStart start;
        const std::wstring name = EntryName(sequence);
        if (RegistryGetString(RegRoot::HKLM, kStartedKey, name, start.program) != kErrorSuccess)
            continue;
        RegistryGetString(RegRoot::HKLM, kStartedKey, name + kArgumentsSuffix, start.arguments);
        starts.push_back(std::move(start));
    }
    RegCloseKey(key);
    return starts;
}

bool ClearProgramStarts() {
    const uint32_t result = RegDeleteKey(RegRoot::HKLM, kStartedKey);
    return result == kErrorSuccess || result == kErrorFileNotFound;
}

} // namespace plat
