// CBaseException: the debug vibration at construction and the error box of Show.
// The vibration runs on the constructing thread, before the exception is thrown.
#include "foundation/BaseException.h"

#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/VornUtils.h"

CBaseException::CBaseException() {
    ApplyDebugVibration();
}

CBaseException::CBaseException(const std::wstring& message) : m_message(message) {
    ApplyDebugVibration();
}

void CBaseException::Show() const {
    VornUtils::ErrorBox(nullptr, L"Error:%s", m_message);
}

void CBaseException::ApplyDebugVibration() {
    if (CRegistrySettings::GetInstance()->GetDWORD(Settings::kDebugInfo) == Settings::kDebugInfoOn) {
        AppHooks::Vibrate(kDebugVibrationMs);
    }
}
