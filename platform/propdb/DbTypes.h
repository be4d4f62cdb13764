// Value types of the property-database volumes: row ids, handles, typed property ids, values and the
// definition of a database. Error numbers keep the phone platform's values, which the tables translate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::db {

using Oid = std::uint32_t;    // a row's identity in its volume; 0 = none
using Handle = std::uint32_t; // an open database; 0 = invalid
using PropId = std::uint32_t; // high 16 bits: the property's number, low 16 bits: its type

enum class PropType : std::uint16_t {
    Int32 = 3,
    Text = 31,
    FileTime = 64,
    AutoNumber = 102, // a 32-bit integer the store numbers when a new row leaves it out
};

constexpr PropId MakePropId(std::uint16_t number, PropType type) {
    return (static_cast<PropId>(number) << 16) | static_cast<std::uint16_t>(type);
}
constexpr PropType PropTypeOf(PropId id) {
    return static_cast<PropType>(id & 0xFFFFu);
}
constexpr bool IsIntegerType(PropType type) {
    return type == PropType::Int32 || type == PropType::AutoNumber;
}
constexpr bool IsKnownType(PropType type) {
    return IsIntegerType(type) || type == PropType::Text || type == PropType::FileTime;
}

// Error numbers, as the last error after a failed call.
constexpr std::uint32_t kErrorSuccess = 0;
constexpr std::uint32_t kErrorNotFound = 2;      // no database of that name
constexpr std::uint32_t kErrorPathNotFound = 3;  // the volume file's folder is missing
constexpr std::uint32_t kErrorAccessDenied = 5;  // volume file read-only
constexpr std::uint32_t kErrorInvalidHandle = 6; // closed, stale or never issued handle
constexpr std::uint32_t kErrorNotEnoughMemory = 8;
constexpr std::uint32_t kErrorBadFormat = 11;        // the file is not a volume
constexpr std::uint32_t kErrorBadLength = 24;        // database name empty or too long
constexpr std::uint32_t kErrorSharingViolation = 32; // the file is locked by another process
constexpr std::uint32_t kErrorNotSupported = 50;     // a sort key that is not an integer
constexpr std::uint32_t kErrorDupName = 52;          // the database exists already
constexpr std::uint32_t kErrorInvalidParameter =
    87; // malformed definition, unknown property, wrong type, missing not-null
constexpr std::uint32_t kErrorDiskFull = 112;
constexpr std::uint32_t kErrorBusy = 170;          // a transaction is open already
constexpr std::uint32_t kErrorAlreadyExists = 183; // duplicate key, or a property defined twice
constexpr std::uint32_t kErrorNoData = 232;        // a read with no current row
constexpr std::uint32_t kErrorNoMoreItems = 259;   // a seek that reached no row
constexpr std::uint32_t kErrorKeyDeleted = 1018;   // the row is gone
constexpr std::uint32_t kErrorIoDevice = 1117;
constexpr std::uint32_t kErrorVolumeNotFound = 1168; // the volume is not mounted

constexpr std::size_t kMaxDatabaseName = 31;

struct PropSpec {
    PropId id = 0;
    std::wstring name;
    bool notNull = false;
};

struct DatabaseSpec {
    std::wstring name;
    std::uint32_t type = 0; // optional numeric type, 0 = none
    PropId sortKey = 0;     // the one sort order: unique, primary, an integer property of the list
    std::vector<PropSpec> properties;
};

// One property of a row. Integers (plain and autonumber) use intValue, texts text, file times fileTime
// (100 ns ticks since 1601). A read marks a property the row lacks with found = false.
struct PropValue {
    PropId id = 0;
    bool found = true;
    std::int32_t intValue = 0;
    std::wstring text;
    std::uint64_t fileTime = 0;

    static PropValue ofInt(PropId id, std::int32_t value) { return PropValue{id, true, value, {}, 0}; }
    static PropValue ofText(PropId id, std::wstring value) {
        return PropValue{id, true, 0, std::move(value), 0};
    }
    static PropValue ofFileTime(PropId id, std::uint64_t value) { return PropValue{id, true, 0, {}, value}; }
};

} // namespace plat::db
