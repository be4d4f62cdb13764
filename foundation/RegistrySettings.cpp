// CRegistrySettings: the process-wide store pointer. It always points at a live store: the application's
// member store while it exists, otherwise a heap store that is never destroyed.
#include "foundation/RegistrySettings.h"

#include <atomic>

#include "foundation/Settings.h"

namespace {

std::atomic<CRegistrySettings*> s_instance{nullptr};
std::atomic<bool> s_debugFlag{false};

} // namespace

CRegistrySettings::CRegistrySettings() : CRegistryKey(std::wstring(Settings::kKeyPath)) {
    s_instance.store(this);
    NoteDebugMode();
}

CRegistrySettings::CRegistrySettings(ProcessStoreTag) : CRegistryKey(std::wstring(Settings::kKeyPath)) {
    NoteDebugMode();
}

CRegistrySettings::~CRegistrySettings() {
    // The translator and the event log's worker read settings after the application object is gone.
    CRegistrySettings* self = this;
    s_instance.compare_exchange_strong(self, ProcessStore());
}

CRegistrySettings* CRegistrySettings::ProcessStore() {
    static CRegistrySettings* const s_processStore = new CRegistrySettings(ProcessStoreTag{});
    return s_processStore;
}

CRegistrySettings* CRegistrySettings::GetInstance() {
    CRegistrySettings* current = s_instance.load();
    if (current != nullptr) {
        return current;
    }
    CRegistrySettings* expected = nullptr;
    CRegistrySettings* fallback = ProcessStore();
    // A store constructed meanwhile on another thread wins.
    return s_instance.compare_exchange_strong(expected, fallback) ? fallback : expected;
}

bool CRegistrySettings::GetDebugFlag() {
    return s_debugFlag.load();
}

void CRegistrySettings::NoteDebugMode() const {
    if (GetDWORD(Settings::kDebugInfo) == Settings::kDebugInfoOn) {
        s_debugFlag.store(true);
    }
}
