// CRasConnection: one managed data connection: a phonebook entry with a provider key, its flags, its
// active-connection record and its traffic counters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ObjectBase.h"
#include "platform/device/RemoteAccess.h"

class CRasConnection : public CObjectBase {
public:
    // More than this many bytes between two readings is traffic.
    static constexpr uint32_t kTrafficThresholdBytes = 1024;

    CRasConnection(std::wstring name, std::wstring providerKeyPath, bool enabled, bool alwaysOn,
                   bool preferred);
    // Releases the connect request it still holds.
    ~CRasConnection() override;
    CRasConnection(const CRasConnection&) = delete;
    CRasConnection& operator=(const CRasConnection&) = delete;

    const std::wstring& GetName() const { return m_name; }
    const std::wstring& GetProviderKeyPath() const { return m_providerKeyPath; }
    bool IsActive() const { return m_connected; }
    bool GetEnabled() const { return m_enabled; }
    bool GetAlwaysOn() const { return m_alwaysOn; }
    bool IsPreferred() const { return m_preferred; }
    void SetConnected(bool connected) { m_connected = connected; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SetAlwaysOn(bool alwaysOn) { m_alwaysOn = alwaysOn; }
    // Preferring an entry writes its name to "connection_prefered".
    void SetPreferred(bool preferred);

    // Asks the connection manager for this entry's destination network; the answer comes later.
    void Connect();
    void HangUp();
    void RefreshDataTraffic();
    // Whether more than the threshold went through between the last two readings.
    bool HaHabidoTrafico() const;
    void WriteToRegistry() const;

    // Whether the entry is among the active connections, and its counter when it is up.
    void ReadConnectionState(const std::vector<plat::RasConnection>& connections);
    // In a rebuild: takes the readings and the connect request of the entry of the same name it replaces.
    void TakeOverFrom(CRasConnection& previous);

    uint32_t GetCurrentTraffic() const { return m_currentTraffic; }
    std::optional<uint32_t> GetPreviousTraffic() const { return m_previousTraffic; }
    // Tests and the idle check: a reading as if the link had given it.
    void SetTraffic(std::optional<uint32_t> previous, uint32_t current);

private:
    void ForgetReadings();

    const std::wstring m_name;
    const std::wstring m_providerKeyPath;
    bool m_connected = false;
    bool m_enabled = false;
    bool m_alwaysOn = false;
    bool m_preferred = false;
    plat::RasConnection m_record;
    uint32_t m_currentTraffic = 0;
    // The reading before the current one; none when there is no reading yet.
    std::optional<uint32_t> m_previousTraffic;
    // The connect request this entry made, released at hang-up and destruction.
    plat::ConnRequest m_request = 0;
};
