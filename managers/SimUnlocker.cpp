// CSimUnlocker: the SIM codes through Encriptar and Desencriptar in the settings store, and the unlock
// procedure. Codes never reach a trace, a box or the event log.
#include "managers/SimUnlocker.h"

#include <algorithm>
#include <span>
#include <vector>

#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/VornUtils.h"
#include "managers/MobilePhoneMgr.h"
#include "managers/PhoneMgrHooks.h"
#include "platform/core/Text.h"
#include "platform/device/Sim.h"

namespace {

// Plain codes do not linger in freed memory.
void Wipe(std::vector<uint8_t>& bytes) {
    std::fill(bytes.begin(), bytes.end(), uint8_t{0});
}

bool Usable(const std::wstring& code) {
    return code.size() >= CSimUnlocker::kCodeMinChars && code.size() <= CSimUnlocker::kCodeMaxChars;
}

} // namespace

void CSimUnlocker::Load() {
    std::wstring pin = ReadCode(Settings::kPin);
    std::wstring pin2 = ReadCode(Settings::kPin2);
    std::lock_guard lock(m_lock);
    m_pin = std::move(pin);
    m_pin2 = std::move(pin2);
    m_pinRefused = false;
}

std::wstring CSimUnlocker::ReadCode(std::wstring_view setting) {
    std::vector<uint8_t> buffer(kStoredBufferBytes);
    uint32_t size = 0;
    const long result = CRegistrySettings::GetInstance()->QueryValue(setting, buffer, size);
    if (result != 0 || size == 0 || size > buffer.size())
        return {};
    size_t count = size;
    buffer.resize(count);
    if (!VornUtils::Desencriptar(buffer, count) || count == 0) {
        TraceLog(kTraceWarning, L"CSimUnlocker: un codigo guardado no se pudo leer");
        return {};
    }
    std::wstring code = plat::Utf16LeToWide(std::span<const uint8_t>(buffer.data(), count));
    Wipe(buffer);
    if (code.size() > kCodeMaxChars)
        return {};
    return code;
}

bool CSimUnlocker::StoreCode(std::wstring_view setting, std::wstring_view code) {
    std::vector<uint8_t> buffer = plat::WideToUtf16Le(code);
    size_t count = buffer.size();
    // Encriptar leaves no plain bytes behind, also when it fails.
    if (!VornUtils::Encriptar(buffer, count)) {
        TraceLog(kTraceError, L"CSimUnlocker: no se pudo proteger el codigo");
        return false;
    }
    const long result = CRegistrySettings::GetInstance()->SetBinaryValue(
        setting, std::span<const uint8_t>(buffer.data(), std::min(count, buffer.size())));
    if (result != 0) {
        TraceLog(kTraceError, L"CSimUnlocker: no se pudo guardar el codigo (%d)", static_cast<int>(result));
        return false;
    }
    return true;
}

bool CSimUnlocker::SetPin(std::wstring_view code) {
    if (code.empty() || code.size() > kCodeMaxChars)
        return false;
    const bool stored = StoreCode(Settings::kPin, code);
    std::lock_guard lock(m_lock);
    m_pin = code;
    // A new code may be tried again, whatever the SIM said to the old one.
    m_pinRefused = false;
    return stored;
}

bool CSimUnlocker::SetPin2(std::wstring_view code) {
    if (code.empty() || code.size() > kCodeMaxChars)
        return false;
    const bool stored = StoreCode(Settings::kPin2, code);
    std::lock_guard lock(m_lock);
    m_pin2 = code;
    return stored;
}

std::wstring CSimUnlocker::GetPin() const {
    std::lock_guard lock(m_lock);
    return m_pin;
}

std::wstring CSimUnlocker::GetPin2() const {
    std::lock_guard lock(m_lock);
    return m_pin2;
}

CSimUnlocker::Outcome CSimUnlocker::UnlockIfWaiting() {
    plat::HSim sim = 0;
    if (plat::SimInitialize(&sim) != 0)
        return Outcome::NotWaiting;
    uint32_t state = 0;
    Outcome outcome = Outcome::NotWaiting;
    if (plat::SimGetPhoneLockedState(sim, &state) == 0 && state == plat::kSimLockedStatePin)
        outcome = TryStoredPin(sim);
    if (plat::SimDeinitialize(sim) != 0)
        TraceLog(kTraceWarning, L"CSimUnlocker: no se pudo cerrar el gestor de la SIM");
    return outcome;
}

CSimUnlocker::Outcome CSimUnlocker::TryStoredPin(uint32_t sim) {
    std::wstring pin;
    {
        std::lock_guard lock(m_lock);
        // A refused code is not sent again: three refusals would block the SIM behind its PUK.
        if (!Usable(m_pin) || m_pinRefused)
            return Outcome::Skipped;
        pin = m_pin;
    }
    const auto result = static_cast<uint32_t>(plat::SimUnlockPhone(sim, pin, L""));
    if (result == plat::kSimErrIncorrectPassword) {
        std::lock_guard lock(m_lock);
        // The user may have stored a new code meanwhile: that one is still to be tried.
        if (m_pin == pin)
            m_pinRefused = true;
    }
    std::fill(pin.begin(), pin.end(), L'\0');
    if (result == 0) {
        CPhoneMgrHooks::ClosePinWindow();
        return Outcome::Accepted;
    }
    VornUtils::ProcesarError(AppHooks::GetText(L"ERROR UNLOCKING"));
    if (result != plat::kSimErrIncorrectPassword) {
        CPhoneMgrHooks::ClosePinWindow();
        return Outcome::Failed;
    }
    // The PIN window stays for the user; the beep and the vibrator say no stored code was accepted.
    CPhoneMgrHooks::ExclamationBeep();
    CMobilePhoneMgr::Vibrate(kRefusedVibrateMs);
    return Outcome::Refused;
}
