// CAppConnMgr: the application object: it owns the main window, the database object, the state broker,
// the settings store and the device managers for the whole run, in a fixed construction order.
#pragma once

#include <memory>

#include "data/DB.h"
#include "foundation/RegistrySettings.h"
#include "foundation/StateBroker.h"
#include "managers/BTMgr.h"
#include "managers/BacklightMgr.h"
#include "managers/BandMgr.h"
#include "managers/BeamMgr.h"
#include "managers/CallForwardMgr.h"
#include "managers/CpuMgr.h"
#include "managers/MessageMgr.h"
#include "managers/MobilePhoneMgr.h"
#include "managers/SpeakerMgr.h"
#include "managers/WifiOssVcsMgr.h"
#include "platform/applets/BacklightApplet.h"
#include "schedule/ConnectionsMgr.h"
#include "schedule/PeriodActions.h"
#include "schedule/RilMgr.h"
#include "schedule/ScheduleEngine.h"
#include "shell/App.h"
#include "shell/WindowMain.h"

class CAppConnMgr : public CApp {
public:
    // Builds the members in declaration order; a broker that cannot start throws CBaseException.
    CAppConnMgr();
    // Deletes the main window, then the members in reverse construction order.
    ~CAppConnMgr() override;

    CRegistrySettings* GetSettings() override { return &m_settings; }
    // Opens the database, initialises the managers, creates the main window and refreshes every manager.
    bool InitGUI() override;

    CDB& GetDB() { return m_db; }
    CStateBroker& GetBroker() { return m_broker; }
    CMobilePhoneMgr& GetPhoneMgr() { return m_phoneMgr; }
    CRilMgr& GetLocationMgr() { return m_locationMgr; }
    CWifiOssVcsMgr& GetWifiMgr() { return *m_wifiMgr; }
    CBandMgr& GetBandMgr() { return m_bandMgr; }
    CBTMgr& GetBTMgr() { return m_btMgr; }
    CSpeakerMgr& GetSpeakerMgr() { return m_speakerMgr; }
    CConnectionsMgr& GetConnectionsMgr() { return m_connectionsMgr; }
    // Null until InitGUI has made it.
    CScheduleEngine* GetScheduleEngine() { return m_scheduleEngine.get(); }

private:
    // The cell-history and options pages in their sheet slots, with their hook into the main window.
    void InstallVersionHooks();
    void InstallOptionPages();
    // Listens to the managers and takes receivers 7 and 8; after the other timer receivers.
    void StartScheduleEngine();

    // The phone's own backlight applet, which this process plays for the phone; it outlives every
    // manager that may open it.
    plat::applets::BacklightApplet m_backlightApplet;

    // Members in construction order. Those not listed yet come with their own parts, in these places.
    std::unique_ptr<CWindowMain> m_mainWindow; // 1. created by InitGUI
    CDB m_db;                                  // 2. the volume is mounted by InitGUI
    CBTMgr m_btMgr;                            // 3.
    CMessageMgr m_messageMgr;                  // 4.
    CCpuMgr m_cpuMgr;                          // 5.
    CMobilePhoneMgr m_phoneMgr;                // 6.
    std::unique_ptr<CWifiOssVcsMgr> m_wifiMgr; // 7. made in the constructor body
    CConnectionsMgr m_connectionsMgr;          // 8.
    CBandMgr m_bandMgr;                        // 9.
    CSpeakerMgr m_speakerMgr;                  // 10.
    CStateBroker m_broker;                     // 11.
    CRilMgr m_locationMgr;                     // 12.
    CRegistrySettings m_settings;              // 13. from here on the process-wide store
    // The managers that only apply changes.
    CBeamMgr m_beamMgr;               // 14.
    CCallForwardMgr m_callForwardMgr; // 15.
    CBacklightMgr m_backlightMgr;     // 16.

    // What the engine runs when a period starts or ends, with the application's hooks; made by InitGUI,
    // it goes after the engine whose worker calls it.
    std::unique_ptr<CPeriodActions> m_periodActions;
    // Made by InitGUI, stopped first at shutdown: its worker calls the managers and the database.
    std::unique_ptr<CScheduleEngine> m_scheduleEngine;
};
