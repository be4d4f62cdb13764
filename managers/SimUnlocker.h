// CSimUnlocker: the stored SIM codes (protected in the settings, plain only in memory) and the unlock of a
// SIM that waits for its PIN with the stored PIN, which is never sent again once the SIM refused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

class CSimUnlocker {
public:
    // A code the SIM could accept has 4 to 9 characters (the plain fields hold 10 with the terminator).
    static constexpr size_t kCodeMinChars = 4;
    static constexpr size_t kCodeMaxChars = 9;
    static constexpr uint32_t kStoredBufferBytes = 100;
    static constexpr int kRefusedVibrateMs = 1000;

    enum class Outcome {
        NotWaiting, // no SIM manager, state unreadable, or the SIM waits for no PIN
        Skipped,    // no usable stored PIN (empty, short, or refused before): nothing was sent
        Accepted,
        Refused, // the SIM refused the stored PIN; it is not sent again until a new one is stored
        Failed,  // any other error of the SIM
    };

    // Reads "pin" and "pin2" from the settings; a missing, damaged or overlong value reads as empty.
    void Load();
    // An empty text does nothing; a code of more than 9 characters is refused. Otherwise the protected
    // form is stored and the plain code kept for this run. False when nothing was stored.
    bool SetPin(std::wstring_view code);
    bool SetPin2(std::wstring_view code);
    std::wstring GetPin() const;
    std::wstring GetPin2() const;

    // When the SIM waits for its PIN, sends the stored PIN (at most once per stored code); a refusal is
    // reported and signalled by a beep and the vibrator, an acceptance closes the system's PIN window.
    Outcome UnlockIfWaiting();

private:
    Outcome TryStoredPin(uint32_t sim);
    bool StoreCode(std::wstring_view setting, std::wstring_view code);
    static std::wstring ReadCode(std::wstring_view setting);

    mutable std::mutex m_lock;
    std::wstring m_pin;        // guarded by m_lock
    std::wstring m_pin2;       // guarded by m_lock
    bool m_pinRefused = false; // guarded by m_lock: the SIM refused m_pin
};
