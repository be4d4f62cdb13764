// CSpeakerMgr: the ringer manager: reads and sets the phone's overall sound setting (on, vibrate, off),
// applies a chosen volume level when it switches on, and polls the setting, which tells no one of changes.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/Mgr.h"
#include "platform/core/Thread.h"

class CSpeakerMgr : public CMgr {
public:
    // Status values besides the base's -1.
    static constexpr int kStatusOff = 0;
    static constexpr int kStatusVibrate = 1;
    static constexpr int kStatusOn = 2;

    // The volume levels SetVolume takes; -1 (or 0) switches on without touching the volume.
    static constexpr int kVolumeNone = -1;
    static constexpr int kVolumeMax = 5;
    // One level in the 8 bits of a channel: level 5 is full volume.
    static constexpr int kVolumeStep = 51;

    // The worker command of the poll: a refresh of the setting.
    static constexpr int kCommandRefresh = 1;
    // No change notice exists: the setting is read this often.
    static constexpr uint32_t kPollMs = 10'000;

    CSpeakerMgr();
    // Ends the poll and the worker before the members they use go.
    ~CSpeakerMgr() override;

    static CSpeakerMgr* GetInstance();

    void Initialize() override {}
    int GetId() const override { return kIdRinger; }
    void RefreshStatusChild() override;
    void ForceStatusChild(int newStatus, int timeLimitMin) override;
    void SwitchOn() override;
    void ProcessTimerNotification(int value) override;
    void HandleCommand(int command, int value) override;
    std::wstring GetName() override;
    std::wstring GetStatusName(int status) override;

    // The level the next switch on applies: 0 to 5, or -1 for none. Written by the schedule's worker and
    // the main window, read by this manager's worker.
    void SetVolume(int level) { m_volume = level; }
    int GetVolume() const { return m_volume.load(); }

private:
    void ApplyVolume();
    void PollThread();
    bool DeviceDiffersFromStatus() const;

    std::atomic<int> m_volume{kVolumeNone};
    plat::Thread m_pollThread;
};
