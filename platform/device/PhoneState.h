// The simulated phone's hardware state: radio, network, SIM, power and the system's identity.
// One plain value, persisted field by field so the device tool and the program share it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// The numbers the telephony and SIM interfaces report, kept equal to the phone's.
constexpr int kEquipStateMinimum = 1;
constexpr int kEquipStateFull = 5;
constexpr int kRadioSupportOff = 1;
constexpr int kRadioSupportOn = 2;

constexpr int kRegStatusUnknown = 1;
constexpr int kRegStatusDenied = 2;
constexpr int kRegStatusUnregistered = 3;
constexpr int kRegStatusAttempting = 4;
constexpr int kRegStatusHome = 5;
constexpr int kRegStatusRoaming = 6;

enum class SimLock { Ready = 1, Pin = 2, Puk = 3 };
constexpr int kSimPinAttempts = 3;

struct PhoneState {
    // Radio and network.
    int equipmentState = kEquipStateFull;
    int registrationWanted = 1; // the line asked to be registered (cleared by unregister)
    int coverage = 1;
    int roaming = 0;
    int cellId = 1001; // a fresh device stands in a cell of its home network
    int lac = 10;
    int mcc = 214;
    int mnc = 7;
    std::wstring operatorName = L"Simnet";
    int signalStrength = -82; // dBm
    int signalMin = -113;
    int signalMax = -51;
    // The band the radio works on (the band mode it took when it last came on) and how often it came on.
    int radioBand = 0;
    int radioResets = 0;

    // SIM.
    int simPresent = 1;
    int simLock = static_cast<int>(SimLock::Ready);
    std::wstring simPin = L"1234";
    std::wstring simPin2 = L"5678";
    std::wstring simPuk = L"12345678";
    int simAttempts = kSimPinAttempts;

    // Power and the vibrator.
    int acOnline = 0;
    int batteryPercent = 80;
    int vibratorOn = 0;

    // Sound: the overall sound type (0 on, 2 vibrate, 3 none; a tester may set any other number) and the
    // wave-out volume word of device 0.
    int soundType = 0;
    int soundVolume = 0xFFFF;
    // The system sounds played (warnings and messages) and the kind of the last one.
    int systemSoundsPlayed = 0;
    std::wstring lastSystemSound;
    // Bluetooth: the radio mode (0 off, 1 connectable, 2 discoverable).
    int btMode = 0;

    // System identity.
    std::wstring oemInfo = L"Simulated Phone";
    int osMajor = 5;
    int osMinor = 2;

    // Switches a tester uses to make the telephony interfaces fail.
    int failLineInitialize = 0;
    int failLineOpenError = 0; // an error code returned by lineOpen, 0 = none
    int failSim = 0;
    // The wireless-service library: not loadable; the one entry point (by ordinal) it lacks, 0 none; the
    // device list and the radio-state change failing.
    int failWifiLibrary = 0;
    int failWifiOrdinal = 0;
    int failWifiList = 0;
    int failWifiSet = 0;
    // The messaging calls: the mail call to fail by name (logon, table, store, folder, create, submit;
    // empty for none), and the SMS open and send.
    std::wstring failMail;
    int failSmsOpen = 0;
    int failSmsSend = 0;
    // The sound setting's read and write; the next this many Bluetooth mode reads; the stack-event request.
    int failSoundRead = 0;
    int failSoundWrite = 0;
    int failBtRead = 0;
    int failBtNotify = 0;

    // What the backlight driver applied (levels 0 to 10) and how often its change event was set.
    int backlightBattery = 5;
    int backlightAc = 10;
    int backlightSignals = 0;
    // The backlight applet: 1 never comes up, 2 comes up without its sliders.
    int failApplet = 0;
    // The infrared beam device: on or off, and the I/O controls of its last opening ("code" or
    // "code:input", blank-separated).
    int beamOn = 0;
    std::wstring beamIoctls;
    int failBeamMissing = 0;
    // The last system power-state request (its state flags; 0: none yet).
    int powerState = 0;
    // Unconditional call forwarding on the line, and the error a forward request gets (0: none).
    int forwardOn = 0;
    std::wstring forwardNumber;
    int failForward = 0;
    // The error the next start of a phone program fails with (0: none); used once.
    int programStartError = 0;
    // Data connections: how long a connect request takes to be answered, and connects being refused.
    int connLatencyMs = 500;
    int failConnConnect = 0;
    // Mapping an address to its destination network fails.
    int failConnMap = 0;

    bool operator==(const PhoneState&) const = default;

    bool RadioOn() const { return equipmentState == kEquipStateFull; }
    bool SimBlocksNetwork() const { return simPresent == 0 || simLock != static_cast<int>(SimLock::Ready); }
    // The network registration the line reports, derived from everything above.
    int RegistrationStatus() const;
    bool Registered() const;
};

// Field-by-field access, for persistence and for the device tool's show and set commands.
struct PhoneField {
    const char* name;
    int PhoneState::*number = nullptr;
    std::wstring PhoneState::*text = nullptr;
};
const std::vector<PhoneField>& PhoneFields();
const PhoneField* FindPhoneField(std::string_view name);

} // namespace plat
