// Derived network state and the field table of the simulated phone.
#include "platform/device/PhoneState.h"

namespace plat {

// Registration is computed from the other fields on every call, so changing the radio, SIM,
// coverage or roaming is enough to change it. The conditions are tested in priority order and the
// first match decides. The rest is a table that ties text names to members of PhoneState, so a
// caller can find a field by name and then read or write it through a member pointer.
int PhoneState::RegistrationStatus() const {
    if (!RadioOn() || registrationWanted == 0)
        return kRegStatusUnregistered;
    // Tested before coverage, so a SIM waiting for its PIN gives denied (2) even with coverage 0,
    // not attempting (4).
    if (SimBlocksNetwork())
        return kRegStatusDenied;
    if (coverage == 0)
        return kRegStatusAttempting;
    return roaming ? kRegStatusRoaming : kRegStatusHome;
}

bool PhoneState::Registered() const {
    int status = RegistrationStatus();
    return status == kRegStatusHome || status == kRegStatusRoaming;
}

const std::vector<PhoneField>& PhoneFields() {
    static const std::vector<PhoneField> fields = {
        {"radio.equipment", &PhoneState::equipmentState},
        {"radio.registration_wanted", &PhoneState::registrationWanted},
        {"radio.coverage", &PhoneState::coverage},
        {"radio.roaming", &PhoneState::roaming},
        {"radio.cell", &PhoneState::cellId},
        {"radio.lac", &PhoneState::lac},
        {"radio.mcc", &PhoneState::mcc},
        {"radio.mnc", &PhoneState::mnc},
        {"radio.operator", nullptr, &PhoneState::operatorName},
        {"radio.signal", &PhoneState::signalStrength},
        {"radio.signal_min", &PhoneState::signalMin},
        {"radio.signal_max", &PhoneState::signalMax},
        {"radio.band", &PhoneState::radioBand},
        {"radio.resets", &PhoneState::radioResets},
        {"sim.present", &PhoneState::simPresent},
        {"sim.lock", &PhoneState::simLock},
        {"sim.pin", nullptr, &PhoneState::simPin},
        {"sim.pin2", nullptr, &PhoneState::simPin2},
        {"sim.puk", nullptr, &PhoneState::simPuk},
        {"sim.attempts", &PhoneState::simAttempts},
        {"power.ac", &PhoneState::acOnline},
        {"power.battery", &PhoneState::batteryPercent},
        {"power.vibrator", &PhoneState::vibratorOn},
        {"sound.type", &PhoneState::soundType},
        {"sound.volume", &PhoneState::soundVolume},
        {"sound.system_played", &PhoneState::systemSoundsPlayed},
        {"sound.system_last", nullptr, &PhoneState::lastSystemSound},
        {"bt.mode", &PhoneState::btMode},
        {"system.oem", nullptr, &PhoneState::oemInfo},
        {"system.os_major", &PhoneState::osMajor},
        {"system.os_minor", &PhoneState::osMinor},
        {"fault.line_initialize", &PhoneState::failLineInitialize},
        {"fault.line_open_error", &PhoneState::failLineOpenError},
        {"fault.sim", &PhoneState::failSim},
        {"fault.wifi_library", &PhoneState::failWifiLibrary},
        {"fault.wifi_ordinal", &PhoneState::failWifiOrdinal},
        {"fault.wifi_list", &PhoneState::failWifiList},
        {"fault.wifi_set", &PhoneState::failWifiSet},
        {"fault.mail", nullptr, &PhoneState::failMail},
        {"fault.sms_open", &PhoneState::failSmsOpen},
        {"fault.sms_send", &PhoneState::failSmsSend},
        {"fault.sound_read", &PhoneState::failSoundRead},
        {"fault.sound_write", &PhoneState::failSoundWrite},
        {"fault.bt_read", &PhoneState::failBtRead},
        {"fault.bt_notify", &PhoneState::failBtNotify},
        {"backlight.battery", &PhoneState::backlightBattery},
        {"backlight.ac", &PhoneState::backlightAc},
        {"backlight.signals", &PhoneState::backlightSignals},
        {"fault.applet", &PhoneState::failApplet},
        {"beam.on", &PhoneState::beamOn},
        {"beam.ioctls", nullptr, &PhoneState::beamIoctls},
        {"fault.beam_missing", &PhoneState::failBeamMissing},
        {"power.state", &PhoneState::powerState},
        {"forward.on", &PhoneState::forwardOn},
        {"forward.number", nullptr, &PhoneState::forwardNumber},
        {"fault.forward", &PhoneState::failForward},
        {"program_start_error", &PhoneState::programStartError},
        {"conn.latency_ms", &PhoneState::connLatencyMs},
        {"fault.conn_connect", &PhoneState::failConnConnect},
        {"fault.conn_map", &PhoneState::failConnMap},
    };
    return fields;
}

const PhoneField* FindPhoneField(std::string_view name) {
    // The match is exact and case-sensitive. The returned pointer refers to the static table, so
    // it stays valid after the call.
    for (const PhoneField& field : PhoneFields())
        if (name == field.name)
            return &field;
    return nullptr;
}

} // namespace plat
