// The radios table of device.db, filled with the fresh device's radios the first time it is made, and
// the registry values every change publishes (the Wi-Fi state and the adapters' power states).
#include "platform/device/WirelessRadios.h"

#include <memory>

#include "platform/msgqueue/SystemErrors.h"
#include "platform/registry/DeviceDb.h"
#include "platform/registry/PreparedDeviceDb.h"
#include "platform/registry/Registry.h"

namespace plat {

namespace {

// Keeps the radios as rows of one table and mirrors the Wi-Fi adapters into the registry. Making
// the table, switching radios and adding an adapter each change the rows and then publish from the
// full list, inside one transaction. Setting an adapter's device power takes the adapter out of
// the value name, checks it against the list and ends in the same switch. The order of the rows
// matters, since the last Wi-Fi adapter decides the published Wi-Fi state.
constexpr std::string_view kRadiosSchema = "CREATE TABLE radios ("
                                           " name TEXT PRIMARY KEY NOT NULL,"
                                           " type INTEGER NOT NULL,"
                                           " state INTEGER NOT NULL)";
// Inserted in this order, which is also the order they are listed in. Only the cellular radio
// starts switched on.
const RadioInfo kFreshRadios[] = {
    {L"WLAN1", kRadioTypeWifi, 0},
    {L"Cellular", kRadioTypePhone, 1},
    {L"Bluetooth", kRadioTypeBluetooth, 0},
};
constexpr uint32_t kErrorWriteFault = 29;

bool TableExists(DeviceDb& db) {
    DbStatement query = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'radios'");
    return query.Step() == DbStep::Row;
}

// The name is the primary key, so inserting a name that is already there fails.
bool Insert(DeviceDb& db, const RadioInfo& radio) {
    DbStatement insert = db.Prepare("INSERT INTO radios (name, type, state) VALUES (?, ?, ?)");
    insert.Bind(1, std::wstring_view(radio.name));
    insert.Bind(2, int64_t{radio.type});
    insert.Bind(3, int64_t{radio.state});
    return insert.Run();
}

// Sorting by rowid gives the order of insertion. An error part way drops the radios read so far,
// so a caller gets the full list or nullopt, and an empty table gives an empty list.
std::optional<std::vector<RadioInfo>> Read(DeviceDb& db) {
    std::vector<RadioInfo> radios;
    DbStatement select = db.Prepare("SELECT name, type, state FROM radios ORDER BY rowid");
    for (;;) {
        const DbStep step = select.Step();
        if (step == DbStep::Done)
            return radios;
        if (step == DbStep::Error)
            return std::nullopt;
        radios.push_back({select.ColumnWide(0), static_cast<uint32_t>(select.ColumnInt(1)),
                          static_cast<uint32_t>(select.ColumnInt(2))});
    }
}

bool WriteDword(std::wstring_view subKey, std::wstring_view name, uint32_t value) {
    RegKey key;
    if (RegCreateKeyEx(RegRoot::HKLM, subKey, key) != 0)
        return false;
    // The lowest byte goes first whatever the host's byte order: 7 is stored as 07 00 00 00.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    const uint32_t result = RegSetValueEx(key, name, RegType::Dword, bytes);
    RegCloseKey(key);
    return result == 0;
}

// An empty adapter gives just the class and the backslash, which SetDevicePower uses as the prefix
// to look for.
std::wstring PowerValueName(std::wstring_view adapter) {
    return std::wstring(kWifiAdapterClass) + L"\\" + std::wstring(adapter);
}

// Written only when it differs, so a change of nothing notifies no watcher.
bool WriteIfChanged(std::wstring_view subKey, std::wstring_view name, uint32_t value) {
    uint32_t stored = 0;
    // A value that is missing or cannot be read is written too.
    if (RegistryGetDWORD(RegRoot::HKLM, subKey, name, stored) == 0 && stored == value)
        return true;
    return WriteDword(subKey, name, value);
}

// Goes on after a failed write, so the other values are still tried, and reports the failure at
// the end.
bool Publish(const std::vector<RadioInfo>& radios) {
    bool written = true;
    for (const RadioInfo& radio : radios)
        if (radio.type == kRadioTypeWifi)
            written &= WriteIfChanged(kPowerStateKey, PowerValueName(radio.name),
                                      radio.state != 0 ? kDevicePowerD0 : kDevicePowerD4);
    // The write stands to the left of && so that it runs even when a power state has failed.
    return WriteIfChanged(kHardwareStateKey, kWifiStateValue, WifiStateValue(radios)) && written;
}

bool CreateTable(DeviceDb& db) {
    return db.Transaction([&] {
        // An existing table is left as it is, with the states stored in it, and nothing is
        // published.
        if (TableExists(db))
            return true;
        if (!db.Exec(kRadiosSchema))
            return false;
        for (const RadioInfo& radio : kFreshRadios)
            if (!Insert(db, radio))
                return false;
        return Publish({std::begin(kFreshRadios), std::end(kFreshRadios)});
    });
}

PreparedDeviceDb s_radiosDb(CreateTable);

std::shared_ptr<DeviceDb> RadiosDb() {
    return s_radiosDb.Get();
}

// Changes the radios that match and publishes the result, in one transaction; false when none matched.
template <class Matches> bool Switch(Matches matches, uint32_t state) {
    std::shared_ptr<DeviceDb> db = RadiosDb();
    if (!db)
        return false;
    return db->Transaction([&] {
        std::optional<std::vector<RadioInfo>> radios = Read(*db);
        if (!radios)
            return false;
        bool found = false;
        for (RadioInfo& radio : *radios) {
            if (!matches(radio))
                continue;
            found = true;
            // Any state but 0 is stored as 1. The list is changed along with the row, so it can be
            // published below without reading the table again.
            radio.state = state != 0 ? 1 : 0;
            DbStatement update = db->Prepare("UPDATE radios SET state = ? WHERE name = ?");
            update.Bind(1, int64_t{radio.state});
            update.Bind(2, std::wstring_view(radio.name));
            if (!update.Run())
                return false;
        }
        // When no radio matched, nothing is published and the result is false.
        return found && Publish(*radios);
    });
}

} // namespace

std::optional<std::vector<RadioInfo>> ListRadios() {
    std::shared_ptr<DeviceDb> db = RadiosDb();
    if (!db)
        return std::nullopt;
    return Read(*db);
}

bool SetRadioState(std::wstring_view name, uint32_t state) {
    return Switch([name](const RadioInfo& radio) { return radio.name == name; }, state);
}

bool SetWifiRadios(uint32_t state) {
    return Switch([](const RadioInfo& radio) { return radio.type == kRadioTypeWifi; }, state);
}

bool AddWifiAdapter(std::wstring_view name) {
    // A backslash separates the class from the adapter in the power value's name, so an adapter's
    // own name may not hold one.
    if (name.empty() || name.find(L'\\') != std::wstring_view::npos)
        return false;
    std::shared_ptr<DeviceDb> db = RadiosDb();
    if (!db)
        return false;
    return db->Transaction([&] {
        if (!Insert(*db, RadioInfo{std::wstring(name), kRadioTypeWifi, 0}))
            return false;
        // Read after the insert, so the new adapter comes last and decides the Wi-Fi state: adding
        // one, which starts off, publishes 0 even while "WLAN1" is on.
        std::optional<std::vector<RadioInfo>> radios = Read(*db);
        return radios && Publish(*radios);
    });
}

// Each Wi-Fi adapter overwrites the value of the one before: on then off gives 0, off then on
// gives 7. Without an adapter the state is off.
uint32_t WifiStateValue(const std::vector<RadioInfo>& radios) {
    uint32_t value = kWifiStateOff;
    for (const RadioInfo& radio : radios)
        if (radio.type == kRadioTypeWifi)
            value = radio.state != 0 ? kWifiStateOn : kWifiStateOff;
    return value;
}

uint32_t SetDevicePower(std::wstring_view name, uint32_t nameType, uint32_t state) {
    const std::wstring prefix = PowerValueName(L"");
    if (nameType != kPowerNameIsDevice || !name.starts_with(prefix))
        return kErrorInvalidParameter;
    // The class followed by "\WLAN1" leaves "WLAN1". The view points into the caller's name, which
    // outlives its use here.
    const std::wstring_view adapter = name.substr(prefix.size());
    std::optional<std::vector<RadioInfo>> radios = ListRadios();
    if (!radios)
        return kErrorWriteFault;
    bool known = false;
    // The type must match as well: "Cellular" is a radio's name, yet it is not found here.
    for (const RadioInfo& radio : *radios)
        known |= radio.type == kRadioTypeWifi && radio.name == adapter;
    if (!known)
        return kErrorFileNotFound;
    // The two scales run opposite ways: D0 is 0 and means on, while a radio's 0 means off. D4 and
    // any other power state switch the adapter off.
    return SetRadioState(adapter, state == kDevicePowerD0 ? 1 : 0) ? 0 : kErrorWriteFault;
}

} // namespace plat
