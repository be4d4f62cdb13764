// CSpeakerMgr: the overall sound type mapped to the ringer's statuses, the switch with its volume, the
// time limit, and the poll that queues its refresh on the manager's worker.
#include "managers/SpeakerMgr.h"

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"
#include "foundation/VornUtils.h"
#include "platform/core/Clock.h"
#include "platform/device/SoundSettings.h"

namespace {

using plat::SoundType;

constexpr int kLogLevel = 1;
constexpr const wchar_t* kSucceeded = L"Exito";
constexpr const wchar_t* kFailed = L"Fracaso";
// A poll thread that does not end in this time is traced and still waited for: it uses the manager.
constexpr uint32_t kPollJoinMs = 5000;

std::atomic<CSpeakerMgr*> s_instance{nullptr};

std::wstring T(const wchar_t* key) {
    return AppHooks::GetText(key);
}

int StatusOfType(SoundType type) {
    switch (type) {
    case SoundType::On:
        return CSpeakerMgr::kStatusOn;
    case SoundType::Vibrate:
        return CSpeakerMgr::kStatusVibrate;
    case SoundType::None:
        return CSpeakerMgr::kStatusOff;
    default:
        return CMgr::kStatusUnreadable;
    }
}

} // namespace

CSpeakerMgr::CSpeakerMgr() : CMgr(kIdRinger) {
    SetStatusValue(kStatusOn);
    s_instance = this;
    if (!m_pollThread.Start([this] { PollThread(); }))
        TraceLog(kTraceError, L"CSpeakerMgr: no se pudo iniciar el sondeo");
}

CSpeakerMgr::~CSpeakerMgr() {
    // The poll's sleep ends at once; a refresh it queues after this is refused by the stopped worker.
    m_pollThread.RequestStop();
    Stop();
    if (!m_pollThread.Join(kPollJoinMs)) {
        TraceLog(kTraceWarning, L"CSpeakerMgr: el sondeo no termina");
        m_pollThread.Join();
    }
    CSpeakerMgr* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

CSpeakerMgr* CSpeakerMgr::GetInstance() {
    return s_instance.load();
}

std::wstring CSpeakerMgr::GetName() {
    return T(L"EVENT_LOG_MGR_SPEAKER_NAME");
}

std::wstring CSpeakerMgr::GetStatusName(int status) {
    switch (status) {
    case kStatusOff:
        return T(L"EVENT_LOG_MGR_SPEAKER_STATUS_OFF");
    case kStatusVibrate:
        return T(L"EVENT_LOG_MGR_SPEAKER_STATUS_VIBRATE");
    case kStatusOn:
        return T(L"EVENT_LOG_MGR_SPEAKER_STATUS_ON");
    default:
        return L"unknown";
    }
}

void CSpeakerMgr::SwitchOn() {
    ForceStatus(kStatusOn, 0, 0, 0);
}

void CSpeakerMgr::ProcessTimerNotification(int value) {
    ForceStatus(value, 0, 0, 0);
}

void CSpeakerMgr::HandleCommand(int command, int) {
    if (command == kCommandRefresh)
        RefreshStatus(false);
}

void CSpeakerMgr::RefreshStatusChild() {
    plat::SoundFileInfo info;
    if (!plat::SndGetSound(plat::SoundEvent::All, info)) {
        VornUtils::LogFormateado(kLogLevel, kFailed);
        return;
    }
    SetStatusValue(StatusOfType(info.type));
}

void CSpeakerMgr::ForceStatusChild(int newStatus, int) {
    plat::SoundFileInfo info;
    switch (newStatus) {
    case kStatusOn:
        ClearTimeLimitNotification();
        info.type = SoundType::On;
        break;
    case kStatusOff:
        info.type = SoundType::None;
        break;
    case kStatusVibrate:
        info.type = SoundType::Vibrate;
        break;
    default:
        return;
    }
    const bool written = plat::SndSetSound(plat::SoundEvent::All, info, true);
    VornUtils::LogFormateado(kLogLevel, written ? kSucceeded : kFailed);
    if (newStatus == kStatusOn)
        ApplyVolume();
}

void CSpeakerMgr::ApplyVolume() {
    const int level = m_volume.load();
    if (level <= 0)
        return;
    // An imported action may carry any level: above 5 the 8-bit cut would wrap to a near silence.
    if (level > kVolumeMax) {
        TraceLog(kTraceWarning, L"CSpeakerMgr: nivel de volumen %d fuera de rango", level);
        return;
    }
    const uint32_t channel = static_cast<uint32_t>(level * kVolumeStep) & 0xFF;
    const uint32_t volume = channel | (channel << 8);
    if (!plat::WaveOutSetVolume(0, volume))
        TraceLog(kTraceError, L"CSpeakerMgr: no se pudo poner el volumen");
}

void CSpeakerMgr::PollThread() {
    // The refresh runs on the worker, beside the changes, so one change is read and logged once. A poll
    // that finds the device as the status says leaves the worker asleep: it would refresh nothing.
    while (plat::Clock::Get().Sleep(kPollMs))
        if (DeviceDiffersFromStatus())
            PostCommandUnique(kCommandRefresh, plat::kInfinite, CommandBlock{});
}

bool CSpeakerMgr::DeviceDiffersFromStatus() const {
    plat::SoundFileInfo info;
    // A failed read is the refresh's to log.
    return !plat::SndGetSound(plat::SoundEvent::All, info) || StatusOfType(info.type) != GetStatus();
}
