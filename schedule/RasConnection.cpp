// CRasConnection: the entry's connect request, hang-up, traffic readings and provider-key writes.
#include "schedule/RasConnection.h"

#include "foundation/AppHooks.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "platform/registry/Registry.h"

#include <utility>

namespace {

constexpr uint32_t kStatisticsSubEntry = 1;
// The destination network is read into a buffer of 200 bytes.
constexpr size_t kNetworkMaxChars = 100;

} // namespace

CRasConnection::CRasConnection(std::wstring name, std::wstring providerKeyPath, bool enabled, bool alwaysOn,
                               bool preferred)
    : m_name(std::move(name)), m_providerKeyPath(std::move(providerKeyPath)), m_enabled(enabled),
      m_alwaysOn(alwaysOn), m_preferred(preferred) {
    m_record.entryName = m_name;
}

CRasConnection::~CRasConnection() {
    if (m_request != 0)
        plat::ConnMgrReleaseConnection(m_request);
}

void CRasConnection::SetPreferred(bool preferred) {
    m_preferred = preferred;
    if (preferred)
        CRegistrySettings::GetInstance()->SetString(Settings::kConnectionPrefered, m_name);
}

void CRasConnection::Connect() {
    std::wstring network;
    if (plat::RegistryGetString(plat::RegRoot::HKLM, m_providerKeyPath, plat::kProviderConnectionGuidValue,
                                network, kNetworkMaxChars) != 0) {
        TraceLog(kTraceError, L"CRasConnection::Connect(%s): sin ConnectionGUID", m_name);
        return;
    }
    plat::ConnMgrConnectionInfo info;
    info.destinationNetwork = network;
    plat::ConnRequest request = 0;
    if (const uint32_t error = plat::ConnMgrEstablishConnection(info, request); error != 0) {
        TraceLog(kTraceError, L"CRasConnection::Connect(%s): error %u", m_name, error);
        return;
    }
    // A request kept from an earlier connect is done with: the new one replaces it.
    if (m_request != 0)
        plat::ConnMgrReleaseConnection(m_request);
    m_request = request;
}

void CRasConnection::HangUp() {
    if (const uint32_t error = plat::RasHangUp(m_record.handle); error != 0)
        TraceLog(kTraceError, L"CRasConnection::HangUp(%s): error %u", m_name, error);
    if (m_request != 0) {
        plat::ConnMgrReleaseConnection(m_request);
        m_request = 0;
    }
    ForgetReadings();
}

void CRasConnection::ForgetReadings() {
    m_previousTraffic.reset();
    m_currentTraffic = 0;
}

void CRasConnection::RefreshDataTraffic() {
    plat::RasLinkStatistics statistics;
    if (plat::RasGetLinkStatistics(m_record.handle, kStatisticsSubEntry, statistics) != 0) {
        ForgetReadings();
        return;
    }
    m_previousTraffic = m_currentTraffic;
    m_currentTraffic = statistics.bytesSent + statistics.bytesReceived;
}

bool CRasConnection::HaHabidoTrafico() const {
    if (!m_previousTraffic)
        return false;
    // Unsigned: a counter that went backwards (a new link) counts as traffic.
    return static_cast<uint32_t>(m_currentTraffic - *m_previousTraffic) > kTrafficThresholdBytes;
}

void CRasConnection::SetTraffic(std::optional<uint32_t> previous, uint32_t current) {
    m_previousTraffic = previous;
    m_currentTraffic = current;
}

void CRasConnection::WriteToRegistry() const {
    if (plat::RegistrySetDWORD(plat::RegRoot::HKLM, m_providerKeyPath, plat::kProviderEnabledValue,
                               m_enabled ? 1 : 0) != 0)
        TraceLog(kTraceError, L"CRasConnection::WriteToRegistry(%s): no se escribio enabled", m_name);
    if (plat::RegistrySetDWORD(plat::RegRoot::HKLM, m_providerKeyPath, plat::kProviderAlwaysOnValue,
                               m_alwaysOn ? 1 : 0) != 0)
        TraceLog(kTraceError, L"CRasConnection::WriteToRegistry(%s): no se escribio AlwaysOn", m_name);
}

void CRasConnection::ReadConnectionState(const std::vector<plat::RasConnection>& connections) {
    m_connected = false;
    for (const plat::RasConnection& connection : connections) {
        if (connection.entryName != m_name)
            continue;
        m_record = connection;
        uint32_t state = 0;
        if (const uint32_t error = plat::RasGetConnectStatus(m_record.handle, state); error != 0) {
            TraceLog(kTraceError, L"CRasConnection(%s): RasGetConnectStatus error %u", m_name, error);
            return;
        }
        if (state != plat::kRasConnected) {
            ForgetReadings();
            return;
        }
        m_connected = true;
        plat::RasLinkStatistics statistics;
        if (plat::RasGetLinkStatistics(m_record.handle, kStatisticsSubEntry, statistics) == 0)
            m_currentTraffic = statistics.bytesSent + statistics.bytesReceived;
        return;
    }
    // Not up: a later connection starts with no reading.
    ForgetReadings();
}

void CRasConnection::TakeOverFrom(CRasConnection& previous) {
    m_previousTraffic = previous.m_previousTraffic;
    m_currentTraffic = previous.m_currentTraffic;
    m_request = std::exchange(previous.m_request, 0);
}
