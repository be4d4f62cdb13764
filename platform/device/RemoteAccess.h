// The simulated phone's data connections: the remote-access phonebook and its active connections, the
// connection manager's requests (answered later, on the service's own thread) and its status notice.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// HKLM key under which the connection manager keeps one provider key per connection, at any depth.
constexpr const wchar_t* kConnMgrProvidersKey = L"\\Comm\\ConnMgr\\Providers";
constexpr const wchar_t* kProviderEnabledValue = L"enabled";
constexpr const wchar_t* kProviderAlwaysOnValue = L"AlwaysOn";
constexpr const wchar_t* kProviderConnectionGuidValue = L"ConnectionGUID";
// The fresh device's one connection, its provider's network key and its destination network.
constexpr const wchar_t* kFreshEntryName = L"GPRS";
constexpr const wchar_t* kFreshProviderNetworkKey = L"{5E1D6A3C-92B4-4F07-8C6E-1A2B3C4D5E6F}";
constexpr const wchar_t* kFreshDestinationNetwork = L"{C0A80001-7D2E-4B9A-A1F3-6E5D4C3B2A10}";

// Room of the callers' buffers: the phonebook and the active connections.
constexpr size_t kRasPhonebookRoom = 50;
constexpr size_t kRasConnectionsRoom = 10;
// Connection states.
constexpr uint32_t kRasConnected = 0x2000;
constexpr uint32_t kRasDisconnected = 0x2001;
// Errors of the remote-access calls.
constexpr uint32_t kRasErrorBufferTooSmall = 603;
constexpr uint32_t kRasErrorCannotRead = 617;
constexpr uint32_t kRasErrorInvalidHandle = 6;
// Errors of the connection manager.
constexpr uint32_t kConnErrorRefused = 0x80004005;
constexpr uint32_t kConnErrorTimedOut = 0x800705B4;
// A request's priority: the user waits for it.
constexpr uint32_t kConnPriorityUserInteractive = 0x8000;

using RasHandle = uint32_t;
using ConnRequest = uint32_t;

struct RasConnection {
    RasHandle handle = 0;
    std::wstring entryName;
};

struct RasLinkStatistics {
    uint32_t bytesSent = 0;
    uint32_t bytesReceived = 0;
};

struct ConnMgrConnectionInfo {
    std::wstring destinationNetwork;
    uint32_t flags = 0;
    uint32_t priority = kConnPriorityUserInteractive;
    bool exclusive = false;
    bool disabled = false;
};

// The phonebook's entry names, in the order they were added. kRasErrorBufferTooSmall when they do not fit
// the room given (the names are left empty then).
uint32_t RasEnumEntries(std::vector<std::wstring>& names, size_t room = kRasPhonebookRoom);
// The connections up now, in phonebook order; kRasErrorBufferTooSmall when they do not fit the room.
uint32_t RasEnumConnections(std::vector<RasConnection>& connections, size_t room = kRasConnectionsRoom);
uint32_t RasGetConnectStatus(RasHandle handle, uint32_t& state);
// Subentry 1 is the only one; a connection whose statistics fail gives kRasErrorCannotRead.
uint32_t RasGetLinkStatistics(RasHandle handle, uint32_t subEntry, RasLinkStatistics& statistics);
// A handle of 0, or of a connection already down, changes nothing.
uint32_t RasHangUp(RasHandle handle);

// Asks for a connection to a destination network; the first phonebook entry of that network comes up
// after "conn.latency_ms", when the radio is on and registered then. "fault.conn_connect" refuses.
uint32_t ConnMgrEstablishConnection(const ConnMgrConnectionInfo& info, ConnRequest& request);
// Connects and waits for the connection: 0 once the network's entry is up, kConnErrorTimedOut when it is
// not up within timeoutMs (on the platform clock) or the calling thread is cancelled meanwhile.
uint32_t ConnMgrEstablishConnectionSync(const ConnMgrConnectionInfo& info, ConnRequest& request,
                                        uint32_t timeoutMs);
// The destination network that serves an address: the first managed entry's (a phonebook entry with a
// provider key). kConnErrorRefused when there is none, or "fault.conn_map" is set.
uint32_t ConnMgrMapURL(std::wstring_view url, std::wstring& network);
// Forgets a request; one still unanswered is dropped. The connection it made stays up.
uint32_t ConnMgrReleaseConnection(ConnRequest request);

// The status notice: the poster is called (on any thread, outside every lock) after each connect, drop and
// hang-up, also those another process made. It must only post.
using ConnStatusPoster = std::function<void()>;
uint64_t ConnMgrRegisterForStatusChange(ConnStatusPoster poster);
void ConnMgrUnregisterStatusChange(uint64_t subscription);
// Looks for changes made by other processes or the radio now, instead of waiting for the watcher.
void ConnMgrCheckForChanges();
// Tests: waits (real time, bounded) until every request due by the clock's time now has been answered.
bool ConnMgrWaitAnswered(uint32_t timeoutMs = 5000);

// The device tool's view and levers.
struct RasEntryState {
    std::wstring name;
    std::wstring network;
    bool connected = false;
    RasHandle handle = 0;
    uint32_t bytesSent = 0;
    uint32_t bytesReceived = 0;
    bool statisticsFail = false;
};
enum class RasEdit { Done, Unknown, Taken, RadioDown, Failed };

std::optional<std::vector<RasEntryState>> ListRasEntries();
// A provider key at path (under HKLM, made when missing): enabled, AlwaysOn 0, the destination network.
bool WriteConnMgrProvider(std::wstring_view path, std::wstring_view network);
RasEdit AddRasEntry(std::wstring_view name, std::wstring_view network);
RasEdit RemoveRasEntry(std::wstring_view name);
RasEdit SetRasConnected(std::wstring_view name, bool up);
RasEdit AddRasTraffic(std::wstring_view name, uint32_t bytes);
RasEdit SetRasStatisticsFailure(std::wstring_view name, bool fail);

} // namespace plat
