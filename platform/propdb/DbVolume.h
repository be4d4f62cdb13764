// A database volume: one file holding named property databases whose rows carry typed properties and
// are kept in the order of one integer key. Every call sets the calling thread's last error.
#pragma once

#include "platform/propdb/DbTypes.h"
#include "platform/propdb/RowBuilder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat::db {

class DbVolume {
public:
    DbVolume();
    ~DbVolume(); // unmounts
    DbVolume(const DbVolume&) = delete;
    DbVolume& operator=(const DbVolume&) = delete;

    // Opens the volume file, creating it when missing. Mounting the mounted file again succeeds.
    bool mount(const std::filesystem::path& file);
    // Mounts as above; a volume this mount makes gets what whenMade writes in the same change, so making a
    // volume and its first databases costs one commit. When whenMade returns false or throws, or the
    // commit fails, the volume is unmounted with nothing of it kept, and the next mount makes it again.
    // whenMade runs inside the volume's transaction: it may not begin or end one.
    bool mount(const std::filesystem::path& file, const std::function<bool()>& whenMade);
    // Opens an existing volume file for reading only: every write fails, and a missing file or one that
    // is no volume is refused. Mounting it again afterwards (mount) succeeds without writing.
    bool mountReadOnly(const std::filesystem::path& file);
    // Closes every handle of the volume; later calls with them fail with kErrorInvalidHandle.
    bool unmount();
    // Every write outside a transaction is already durable when it returns; flush only checks that the
    // volume is mounted.
    bool flush();
    bool isMounted() const;

    // Groups the writes that follow into one all-or-nothing change: nothing of them is in the file until
    // commit, and rollback forgets every one of them (databases created meanwhile included). One level
    // only: a second begin fails with kErrorBusy. Unmounting with a transaction open rolls it back.
    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();
    bool inTransaction() const;

    bool createDatabase(const DatabaseSpec& spec);
    // Opens by name; sortKey 0 or the database's own sort key. A new handle every time, never reused.
    Handle openDatabase(const std::wstring& name, PropId sortKey);
    bool closeDatabase(Handle handle);

    // Seeks move the handle's current row and return its row id, 0 when no row is reached.
    Oid seekToIndex(Handle handle, std::uint32_t index); // n-th row in key order, from 0
    Oid seekToOid(Handle handle, Oid oid);
    Oid seekToKey(Handle handle, std::int32_t key);

    // Reads the chosen properties of the current row, in the order asked (all of them when `props` is
    // empty); a property the row lacks comes back with found = false.
    std::optional<std::vector<PropValue>> readProps(Handle handle, const std::vector<PropId>& props);
    // One integer property of every row, with the row's id, in key order; `missing` stands for it in a row
    // that lacks it. A lean walk for a caller that keeps its own small index of the rows (by their parent,
    // say) instead of reading them whole. Nullopt when a row is damaged (kErrorBadFormat) or the read fails.
    std::optional<std::vector<std::pair<Oid, std::int32_t>>> readIntOfEveryRow(Handle handle, PropId prop,
                                                                               std::int32_t missing);
    // Writes properties to a row (0 creates one) in one transaction; returns the row id, 0 on failure.
    // A new row's autonumber properties that are not written get the database's next number. `sortKey`,
    // when given, receives the written row's sort key (its new autonumber, say), which spares a read-back.
    Oid writeProps(Handle handle, Oid oid, const std::vector<PropValue>& values,
                   std::int32_t* sortKey = nullptr);
    bool deleteRecord(Handle handle, Oid oid);
    // Writes the values of the i-th new row of insertRows into the builder, started empty; asked for once per
    // row, in order. The texts it gives are read before the next row is asked for, not after. It must not
    // call the volume; when it throws, the rows before are undone and the exception goes on.
    using RowFiller = std::function<void(std::size_t, RowBuilder&)>;
    // Writes `count` new rows as writeProps(handle, 0, ...) would one by one, but all or nothing and with
    // many rows per statement. On success `oids` and `sortKeys` hold each row's id and sort key, in order.
    bool insertRows(Handle handle, std::size_t count, const RowFiller& fillRow, std::vector<Oid>& oids,
                    std::vector<std::int32_t>& sortKeys);
    // The same with each row's values given whole, as the rules above say.
    using RowSource = std::function<std::vector<PropValue>(std::size_t)>;
    bool insertRows(Handle handle, std::size_t count, const RowSource& rowAt, std::vector<Oid>& oids,
                    std::vector<std::int32_t>& sortKeys);

    // Every database of the mounted volume with its row count, in name order; nullopt on failure.
    std::optional<std::vector<std::pair<std::wstring, std::uint32_t>>> countRows();

    // The calling thread's error of its last call on any volume (kErrorSuccess after a success).
    static std::uint32_t lastError();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A volume file's databases and their row counts, read without creating or changing the file. Nullopt
// with lastError() kErrorNotFound for a missing file, kErrorBadFormat for one that is no volume.
struct VolumeDatabase {
    std::wstring name;
    std::uint32_t rows = 0;
};
std::optional<std::vector<VolumeDatabase>> InspectVolume(const std::filesystem::path& file);

} // namespace plat::db
