// The simulated phone's state in device.db, one row per field, so the device tool and the program
// share it. Each save also writes the state values the system publishes in the registry.
#include <memory>

#include "platform/device/PhoneRegistryMirror.h"
#include "platform/device/PhoneStorage.h"
#include "platform/device/RadioBand.h"
#include "platform/registry/DeviceDb.h"

namespace plat {

namespace {

// The value column has no type because number and text fields share it. The key on name is what
// lets Save replace a field's row instead of adding a second one.
constexpr std::string_view kSchema = "CREATE TABLE IF NOT EXISTS phone_state ("
                                     " name TEXT PRIMARY KEY NOT NULL,"
                                     " value NOT NULL)";

class DevicePhoneStorage final : public PhoneStorage {
public:
    // A null database is accepted: Load then finds nothing, Save returns false and no handler is
    // registered.
    explicit DevicePhoneStorage(std::shared_ptr<DeviceDb> db) : m_db(std::move(db)) {
        if (m_db)
            m_db->Exec(kSchema);
    }

    ~DevicePhoneStorage() override {
        if (m_db && m_subscription)
            m_db->Unsubscribe(m_subscription);
    }

    std::optional<PhoneState> Load() override {
        if (!m_db)
            return std::nullopt;
        PhoneState state;
        int found = 0;
        DbStatement select = m_db->Prepare("SELECT name, value FROM phone_state");
        while (select.Step() == DbStep::Row) {
            const PhoneField* field = FindPhoneField(select.ColumnText(0));
            if (field == nullptr)
                continue; // a field of another version of the program
            if (field->number)
                state.*(field->number) = static_cast<int>(select.ColumnInt(1));
            else
                state.*(field->text) = select.ColumnWide(1);
            ++found;
        }
        if (found == 0) {
            // A fresh device: the phone's settings start in automatic mode.
            SeedOpMode();
            return std::nullopt;
        }
        return state;
    }

    bool Save(const PhoneState& state) override {
        if (!m_db)
            return false;
        return m_db->Transaction([&] {
            // Prepared once and reset before each field's values are bound.
            DbStatement upsert =
                m_db->Prepare("INSERT OR REPLACE INTO phone_state (name, value) VALUES (?, ?)");
            for (const PhoneField& field : PhoneFields()) {
                upsert.Reset();
                upsert.Bind(1, std::string_view(field.name));
                if (field.number)
                    upsert.Bind(2, static_cast<int64_t>(state.*(field.number)));
                else
                    upsert.Bind(2, std::wstring_view(state.*(field.text)));
                if (!upsert.Run())
                    return false;
            }
            // Runs after the last row is written, and its failure makes the whole callback report
            // false.
            return MirrorPhoneStateToRegistry(state);
        });
    }

    void SetExternalChangeHandler(std::function<void()> handler) override {
        if (!m_db)
            return;
        // The old subscription goes first, so this object holds at most one; an empty handler just
        // ends it. An id of 0 means none.
        if (m_subscription) {
            m_db->Unsubscribe(m_subscription);
            m_subscription = 0;
        }
        if (handler)
            m_subscription = m_db->Subscribe(std::move(handler));
    }

    std::optional<uint32_t> BandMode() override { return ReadOpMode(); }

    // Compares identity, not content: false once the shared database is a different object from
    // the one taken at construction.
    bool IsCurrent() const override { return DeviceDb::Shared() == m_db; }

private:
    std::shared_ptr<DeviceDb> m_db;
    DeviceDb::SubscriptionId m_subscription = 0;
};

} // namespace

std::optional<uint32_t> MemoryPhoneStorage::BandMode() {
    return bandFromRegistry ? ReadOpMode() : std::nullopt;
}

std::unique_ptr<PhoneStorage> MakeDevicePhoneStorage() {
    return std::make_unique<DevicePhoneStorage>(DeviceDb::Shared());
}

} // namespace plat
