// CRegistrySettings: the program's settings store, the registry key "\SOFTWARE\Korvane\Tavrenolix", and the
// process-wide access to it, which stays valid until the process ends.
#pragma once

#include "foundation/RegistryKey.h"

class CRegistrySettings : public CRegistryKey {
public:
    // Becomes the process-wide store and notes debug mode when "debug_info" is exactly 1.
    CRegistrySettings();
    // Hands the process-wide store back to the one that lives until the process ends.
    ~CRegistrySettings() override;
    CRegistrySettings(const CRegistrySettings&) = delete;
    CRegistrySettings& operator=(const CRegistrySettings&) = delete;

    // The current store: the last one constructed and still alive, else a store made on first use that is
    // never destroyed. Never null; any thread.
    static CRegistrySettings* GetInstance();
    // True once any store was built while "debug_info" was 1; never cleared during the run.
    static bool GetDebugFlag();

private:
    struct ProcessStoreTag {};
    explicit CRegistrySettings(ProcessStoreTag);
    static CRegistrySettings* ProcessStore();
    void NoteDebugMode() const;
};
