// CTable: opening with creation on first use, the shared insert, update and delete steps, and the texts
// of the store's error codes. Every operation holds the database object's lock for its whole length.
#include "data/Table.h"

#include "data/DB.h"
#include "foundation/AppHooks.h"
#include "foundation/ExceptionDB.h"
#include "foundation/TraceLog.h"

namespace {

using namespace plat::db;

constexpr std::size_t kDeleteMessageChars = 99; // the message buffer holds 100 characters

// OnWriteError throws this name, and UpdateRow shows it when its caller gave no text. It is never
// empty: unlisted codes share the last one.
const wchar_t* WriteErrorName(std::uint32_t error) {
    switch (error) {
    case kErrorAccessDenied:
        return L"ERROR_ACCESS_DENIED";
    case kErrorInvalidHandle:
        return L"ERROR_INVALID_HANDLE";
    case kErrorBadLength:
        return L"ERROR_BAD_LENGTH";
    case kErrorSharingViolation:
        return L"ERROR_SHARING_VIOLATION";
    case kErrorInvalidParameter:
        return L"ERROR_INVALID_PARAMETER";
    case 122:
        return L"ERROR_INSUFFICIENT_BUFFER";
    case kErrorAlreadyExists:
        return L"ERROR_ALREADY_EXISTS";
    case kErrorVolumeNotFound:
        return L"ERROR_NOT_FOUND";
    default:
        return L"INDETERMINATED";
    }
}

// Names shared by the read and seek errors; empty for a code they do not name.
const wchar_t* ReadErrorName(std::uint32_t error, bool extended) {
    // The extended flag changes the names of four codes: 25 has a name only without it, while 122,
    // kErrorNoData and kErrorNoMoreItems have one only with it. OnReadError2 asks for the extended
    // set, OnSeekError and OnReadError for the plain one.
    switch (error) {
    case kErrorInvalidHandle:
        return L"ERROR_INVALID_HANDLE";
    case kErrorNotEnoughMemory:
        return L"ERROR_NOT_ENOUGH_MEMORY";
    case kErrorSharingViolation:
        return L"ERROR_SHARING_VIOLATION";
    case kErrorInvalidParameter:
        return L"ERROR_INVALID_PARAMETER";
    case kErrorKeyDeleted:
        return L"ERROR_KEY_DELETED";
    case 25:
        return extended ? L"" : L"ERROR_SEEK";
    case 122:
        return extended ? L"ERROR_INSUFFICIENT_BUFFER" : L"";
    case kErrorNoData:
        return extended ? L"ERROR_NO_DATA" : L"";
    case kErrorNoMoreItems:
        return extended ? L"ERROR_NO_MORE_ITEMS" : L"";
    default:
        return L"";
    }
}

// One failed opening has two texts: thrown goes into the exception, traced into the trace.
struct OpenFailure {
    std::uint32_t error;
    const wchar_t* thrown;
    const wchar_t* traced;
};

// kErrorNotFound has no entry because OnOpenError answers it by creating the table before it
// searches this list.
constexpr OpenFailure kOpenFailures[] = {
    {kErrorInvalidHandle, L"Error Opening db. Invalid handle",
     L"Error abriendo base de datos. Invalid handle"},
    {kErrorNotEnoughMemory, L"Error Opening db. Out of memory",
     L"Error abriendo base de datos. Falta de memoria"},
    {kErrorInvalidParameter, L"Error opening db. Invalid parameter",
     L"Error abriendo base de datos. Parametro invalido"},
    {kErrorVolumeNotFound, L"Error Opening db. Volumen not found",
     L"Error abriendo base de datos. Volumen no encontrado"},
};

struct CreateFailure {
    std::uint32_t error;
    const wchar_t* thrown;
};

constexpr CreateFailure kCreateFailures[] = {
    {kErrorAccessDenied, L"Error creating DB. Mas de una primary key"},
    {kErrorBadLength, L"Error creating DB. Nombre demasiado largo"},
    {kErrorNotSupported, L"Error creating DB. No soportado"},
    {kErrorDupName, L"Error creating DB. Ya existe"},
    {kErrorInvalidParameter, L"Error creating DB. Invalid parameter"},
    {kErrorDiskFull, L"Error creating DB. Disco lleno"},
    {kErrorAlreadyExists, L"Error creating DB. Propiedad existente"},
    {kErrorVolumeNotFound, L"Error creating DB. Volumen no encontrado"},
};

} // namespace

// A table registers itself while its derived part is not yet built, so AddTable may keep the
// pointer but cannot count on overridden methods. A null db is accepted here; Lock() throws later.
CTable::CTable(CDB* db, std::wstring name) : m_db(db), m_name(std::move(name)) {
    if (m_db != nullptr) {
        m_db->AddTable(this);
    }
}

CTable::~CTable() = default;

// The lock has to be recursive: UpdateRow holds it while GetOid takes it again, and OpenTable can
// reach itself through OnOpenError.
std::unique_lock<CDbLock> CTable::Lock() const {
    if (m_db == nullptr) {
        throw CExceptionDB(L"Table without database object");
    }
    return std::unique_lock<CDbLock>(m_db->GetLock());
}

// Without a database there is no lock to wait for, so the box runs at once; otherwise the lock
// keeps it until release.
void CTable::ShowWhenUnlocked(std::function<void()> box) const {
    if (m_db == nullptr) {
        box();
        return;
    }
    m_db->GetLock().ShowWhenReleased(std::move(box));
}

// m_db is not checked here. Callers take Lock() first, and that has already thrown when there is
// no database object.
DbVolume& CTable::Volume() const {
    return m_db->GetVolume();
}

std::wstring CTable::Translated(const wchar_t* key) {
    return AppHooks::GetText(key);
}

// Called by OpenTable with the lock held. A normal return means that the missing table was
// created, opened and given its default rows; the other paths throw.
void CTable::OnOpenError() {
    const std::uint32_t error = DbVolume::lastError();
    if (error == kErrorNotFound) {
        if (m_creating) {
            // Created a moment ago and still not there: stop rather than create it again.
            throw CExceptionDB(L"Error Opening db. %s", m_name);
        }
        TraceLog(kTraceError, L"Error abriendo base de datos. BD no encontrada");
        // The flag stops endless recursion: the OpenTable below comes back to this method if the
        // table is still missing, and then the check above throws.
        m_creating = true;
        try {
            CreateTable();
            OpenTable();
            // This must follow OpenTable, which sets the handle that inserts write through.
            InsertDefaultRecords();
        } catch (...) {
            // Without this reset, a later opening of a missing table would be refused instead of
            // trying to create it again.
            m_creating = false;
            throw;
        }
        m_creating = false;
        SetOpen(1);
        // A failed flush is only traced, since the table is already open and usable.
        if (!Volume().flush()) {
            TraceLog(kTraceError, L"Flush of the volume failed: %u", DbVolume::lastError());
        }
        return;
    }
    // Known codes get their own text, traced and thrown.
    for (const OpenFailure& failure : kOpenFailures) {
        if (failure.error == error) {
            TraceLog(kTraceError, failure.traced);
            throw CExceptionDB(failure.thrown);
        }
    }
    // Any other code would leave the table unopened while its caller goes on: report it as well.
    throw CExceptionDB(L"Error Opening db. Error %u", error);
}

// This does not return: a listed code throws its own text, and the rest throw the number.
void CTable::OnCreateError() {
    const std::uint32_t error = DbVolume::lastError();
    for (const CreateFailure& failure : kCreateFailures) {
        if (failure.error == error) {
            throw CExceptionDB(failure.thrown);
        }
    }
    throw CExceptionDB(L"Error creating DB. Error %u", error);
}

void CTable::OnWriteError() {
    throw CExceptionDB(WriteErrorName(DbVolume::lastError()));
}

void CTable::OnSeekError() {
    const std::uint32_t error = DbVolume::lastError();
    const std::wstring name = ReadErrorName(error, false);
    // Codes without a plain name, and 25 although it has one, return quietly, so the caller goes
    // on as after a search that found nothing. kErrorKeyDeleted, for example, throws.
    if (!name.empty() && error != 25) {
        throw CExceptionDB(L"Error seeking registry. " + name);
    }
}

void CTable::OnReadError() {
    throw CExceptionDB(L"Error filling record.%s", ReadErrorName(DbVolume::lastError(), false));
}

void CTable::OnReadError2() {
    const std::uint32_t error = DbVolume::lastError();
    // The number is added so that a code without a name can still be told from the trace of the
    // exception.
    throw CExceptionDB(L"Error filling record.%s,%d", ReadErrorName(error, true), error);
}

void CTable::OpenTable() {
    auto guard = Lock();
    if (m_handle != 0) {
        // A reopen without a close: let the old handle go. It fails harmlessly when the volume closed it.
        Volume().closeDatabase(m_handle);
        // Cleared before the new attempt, so that a failed opening does not leave the old handle
        // behind.
        m_handle = 0;
    }
    const Handle handle = Volume().openDatabase(m_name, GetKeyPropId());
    if (handle == 0) {
        OnOpenError();
        // If OnOpenError returns, the nested OpenTable has already set m_handle; going on would
        // overwrite it with the 0 in handle.
        return;
    }
    m_handle = handle;
    m_open = 1;
}

// The cache is dropped first, so no cached rows outlive the open table. The handle keeps its
// value, and the next OpenTable closes and clears it. A failed close is traced and does not stop
// the caller.
void CTable::CloseTable() {
    auto guard = Lock();
    InvalidateCache();
    if (!Volume().closeDatabase(m_handle)) {
        TraceLog(kTraceWarning, L"Close of table %s failed: %u", m_name, DbVolume::lastError());
    }
}

void CTable::CreateDatabase(const DatabaseSpec& spec) {
    auto guard = Lock();
    if (!Volume().createDatabase(spec)) {
        OnCreateError();
        return;
    }
    TraceLog(kTraceNormal, L"Base de datos %s creada con exito", m_name);
}

// A row id already in the record is returned without asking the store. Otherwise the key is looked
// up and the answer kept in the record; a 0 for "not found" makes the next call search again.
Oid CTable::GetOid(CStrBase& record) {
    if (record.GetOid() != 0) {
        return record.GetOid();
    }
    auto guard = Lock();
    const Oid oid = Volume().seekToKey(m_handle, record.GetKey());
    record.SetOid(oid);
    return oid;
}

// Normally only the flag falls and the cached contents stay in memory; tables with
// m_clearOnInvalidate set drop them as well.
void CTable::InvalidateCache() {
    m_cacheValid = false;
    if (m_clearOnInvalidate) {
        ClearCache();
    }
}

std::vector<PropValue> CTable::NewRowColumns(CStrBase& record) {
    RowBuilder row;
    WriteNewRow(record, row);
    return row.values();
}

void CTable::InsertWithGivenKey(CStrBase& record, const std::vector<PropValue>& values) {
    auto guard = Lock();
    // Row id 0 asks the store for a new row. The record gets its id only after the write
    // succeeded.
    const Oid oid = Volume().writeProps(m_handle, 0, values);
    if (oid == 0) {
        OnWriteError();
    }
    record.SetOid(oid);
    InvalidateCache();
}

void CTable::InsertWithAutoKey(CStrBase& record, const std::vector<PropValue>& values) {
    auto guard = Lock();
    DbVolume& volume = Volume();
    // The key is the table's sort key, so the write hands back the number it gave without a read of the row.
    std::int32_t key = 0;
    const Oid oid = volume.writeProps(m_handle, 0, values, &key);
    if (oid == 0) {
        OnWriteError();
    }
    record.SetOid(oid);
    // The row is already written, so a failed flush is traced and the insert still counts as done.
    if (!volume.flush()) {
        TraceLog(kTraceError, L"Flush of the volume failed: %u", DbVolume::lastError());
    }
    // The caller's record now carries the number the store chose, so later updates and deletes can
    // find the row by key.
    record.SetKey(key);
    InvalidateCache();
}

void CTable::InsertAll(const std::vector<CStrBase*>& records) {
    auto guard = Lock();
    std::vector<Oid> oids;
    std::vector<std::int32_t> keys;
    // The store asks for the rows by index, so oids[i] and keys[i] belong to records[i]. The
    // lambda holds references to local data and is valid only during this call.
    const auto fillRow = [&](std::size_t i, RowBuilder& row) { WriteNewRow(*records[i], row); };
    if (!Volume().insertRows(m_handle, records.size(), fillRow, oids, keys)) {
        OnWriteError();
    }
    // Only an auto-numbered key is copied back; with any other key type the records keep the key
    // they came with.
    const bool autoKey = PropTypeOf(GetKeyPropId()) == PropType::AutoNumber;
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i]->SetOid(oids[i]);
        if (autoKey) {
            records[i]->SetKey(keys[i]);
        }
    }
    InvalidateCache();
}

void CTable::UpdateRow(CStrBase& record, const std::vector<PropValue>& values, const std::wstring& shownError,
                       int identifyingValue) {
    // Held from the lookup to the write, so no other thread can delete the row in between.
    auto guard = Lock();
    const Oid oid = GetOid(record);
    // Row id 0 would make the store add a row under a new key: an update of a row that is gone fails instead.
    if (oid == 0) {
        ThrowNotFoundKey(identifyingValue);
    }
    if (Volume().writeProps(m_handle, oid, values) == 0) {
        const std::uint32_t error = DbVolume::lastError();
        // The box waits for the user: other threads may use the tables meanwhile, so it shows only once
        // every level of the lock is released, a caller's transaction included.
        std::wstring text = shownError.empty() ? std::wstring(WriteErrorName(error)) : shownError;
        // The text is moved into the box because it may run after this method has ended.
        ShowWhenUnlocked([text = std::move(text)] { CExceptionDB(text).Show(); });
        // The caller gets the same exception for a failed write as for a missing row; the actual
        // cause appears in the box.
        ThrowNotFoundKey(identifyingValue);
    }
    TraceLog(kTraceDetail, L"Registro modificado correctamente");
    InvalidateCache();
}

// The translated text itself is the format, and identifyingValue is its argument, so each
// translation must suit an int.
void CTable::ThrowNotFoundKey(int identifyingValue) const {
    const std::wstring format = Translated(L"ERROR REGISTRY NOT FOUND KEY");
    throw CExceptionDB(format.c_str(), identifyingValue);
}

void CTable::DeleteRecord(CStrBase& record) {
    auto guard = Lock();
    const Oid oid = GetOid(record);
    if (!Volume().deleteRecord(m_handle, oid)) {
        const std::wstring format = Translated(L"ERROR DELETEING REGISTRY");
        throw CExceptionDB(plat::FormatN(kDeleteMessageChars, format, m_name));
    }
    TraceLog(kTraceDetail, L"record %d deleted in table %s", oid, m_name);
    // Dependent rows are handled only after the row itself is gone: a failed delete has thrown
    // above and leaves them untouched. The lock covers both steps.
    OnDeleteCascade(record);
    InvalidateCache();
}

void CTable::DeleteAll() {
    auto guard = Lock();
    DbVolume& volume = Volume();
    std::vector<Oid> rows;
    // All ids are collected before anything is deleted, because deleting shifts positions: with
    // rows A, B, C, removing A would put B at 0, and a step to 1 would miss it. The number of ids
    // so far is also the next position to ask for. OnDeleteCascade is not called here, unlike in
    // DeleteRecord.
    for (Oid oid = volume.seekToIndex(m_handle, 0); oid != 0;
         oid = volume.seekToIndex(m_handle, static_cast<std::uint32_t>(rows.size()))) {
        rows.push_back(oid);
    }
    for (Oid oid : rows) {
        if (!volume.deleteRecord(m_handle, oid)) {
            const std::wstring format = Translated(L"ERROR DELETEING REGISTRY");
            throw CExceptionDB(plat::FormatN(kDeleteMessageChars, format, m_name));
        }
        TraceLog(kTraceDetail, L"record %d deleted in table %s", oid, m_name);
    }
    InvalidateCache();
}

int CTable::CountRecords() {
    auto guard = Lock();
    int count = 0;
    // Positions are tried from 0 until one has no row. With three rows, 0, 1 and 2 succeed, 3
    // gives 0, and the count is 3. The cost is one seek per row plus one.
    while (Volume().seekToIndex(m_handle, static_cast<std::uint32_t>(count)) != 0) {
        ++count;
    }
    return count;
}

void CTable::DumpTable() {
    auto guard = Lock();
    TraceLog(kTraceDetail, L"INIT Dumping table %s", m_name);
    std::vector<int> keys;
    // The walk only gathers keys; the records are read afterwards, so the searches in FindAndFill
    // cannot disturb it. Rows without a key value are left out.
    ForEachRow(
        {GetKeyPropId()},
        [&keys](Oid, const std::vector<PropValue>& values) {
            if (!values.empty() && values.front().found) {
                keys.push_back(values.front().intValue);
            }
        },
        [](Oid) {});
    for (int key : keys) {
        // A fresh record for each key keeps values of the row before out of the trace. A key that
        // is no longer found is skipped.
        std::unique_ptr<CStrBase> record = NewRecord();
        record->SetKey(key);
        if (FindAndFill(*record)) {
            TraceLog(kTraceDetail, L"%s", record->ToString());
        }
    }
    TraceLog(kTraceDetail, L"End Dumping table %s", m_name);
}
