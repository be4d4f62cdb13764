// CDB: the volume's mount and unmount around the tables, the location table by mode, the consistency
// check and the row count. Mount errors become CExceptionDB with the translated "ERROR OPENING VOLUME".
#include "data/DB.h"

#include "data/TableActions.h"
#include "data/TableCell.h"
#include "data/TableLAC.h"
#include "data/TablePeriods.h"
#include "data/TablePlaces.h"
#include "data/XmlDataFile.h"
#include "foundation/AppHooks.h"
#include "foundation/ExceptionDB.h"
#include "foundation/RegistrySettings.h"
#include "foundation/Settings.h"
#include "foundation/TraceLog.h"
#include "foundation/VornUtils.h"
#include "platform/core/Paths.h"

#include <atomic>

namespace {

std::atomic<CDB*> s_instance{nullptr};

constexpr std::size_t kMountErrorChars = 259; // the error text holds 260 characters

} // namespace

CDB::CDB() : CDB(plat::HostPath(VornUtils::GetCurrentDirectory() + L"\\" + kVolumeFileName)) {}

CDB::CDB(std::filesystem::path volumeFile) : m_volumePath(std::move(volumeFile)) {
    s_instance = this;
    BuildTables();
}

CDB::~CDB() {
    if (m_volume.isMounted()) {
        m_volume.flush();
        m_volume.unmount();
    }
    CDB* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

CDB* CDB::GetInstance() {
    return s_instance;
}

void CDB::BuildTables() {
    // Each table registers itself, so the list runs places, lacs, cells, periods, actions.
    m_places = std::make_unique<CTablePlaces>(this);
    m_lacs = std::make_unique<CTableLAC>(this);
    m_cells = std::make_unique<CTableCell>(this);
    m_periods = std::make_unique<CTablePeriods>(this);
    m_actions = std::make_unique<CTableActions>(this);
}

void CDB::AddTable(CTable* table) {
    m_tables.push_back(table);
}

int CDB::OpenDB() {
    std::lock_guard guard(m_lock);
    // Places first, so a new volume has its default place before anything else.
    const auto openTables = [this] {
        for (CTable* table : m_tables) {
            table->OpenTable();
        }
    };
    // A new volume is made with its tables and their first rows in one change.
    bool made = false;
    const bool mounted = [&] {
        try {
            return m_volume.mount(m_volumePath, [&] {
                made = true;
                openTables();
                return true;
            });
        } catch (...) {
            RollBack(); // the caches hold rows of a volume that was not kept
            throw;
        }
    }();
    if (!mounted) {
        if (made) {
            RollBack();
        }
        const std::wstring format = AppHooks::GetText(L"ERROR OPENING VOLUME");
        throw CExceptionDB(plat::FormatN(kMountErrorChars, format, plat::db::DbVolume::lastError()));
    }
    if (made) {
        return 1;
    }
    // Missing tables are created with their first rows in one change: one sync, not one per table and row.
    if (AnyTableMissing()) {
        RunInTransaction(openTables);
    } else {
        openTables();
    }
    return 1;
}

bool CDB::AnyTableMissing() {
    for (CTable* table : m_tables) {
        const plat::db::Handle handle = m_volume.openDatabase(table->GetName(), 0);
        if (handle == 0) {
            return true;
        }
        m_volume.closeDatabase(handle);
    }
    return false;
}

int CDB::CloseDB() {
    std::lock_guard guard(m_lock);
    m_volume.flush();
    for (CTable* table : m_tables) {
        table->CloseTable();
    }
    if (m_volume.unmount()) {
        TraceLog(kTraceNormal, L"La base de datos se cerror correctamente");
    } else {
        TraceLog(kTraceError, L"Error al cerrar DB");
    }
    return 1;
}

CTableLocation* CDB::GetLocationTable() {
    if (CRegistrySettings::GetInstance()->GetDWORD(Settings::kLocationMode) != 0) {
        return m_cells.get();
    }
    return m_lacs.get();
}

void CDB::DumpAll() {
    std::lock_guard guard(m_lock);
    for (CTable* table : m_tables) {
        table->DumpTable();
    }
}

void CDB::DeleteAll() {
    std::lock_guard guard(m_lock);
    for (CTable* table : m_tables) {
        table->DeleteAll();
    }
}

bool CDB::CheckDB(int& count) {
    std::lock_guard guard(m_lock);
    CloseDB();
    OpenDB();
    bool result = true;
    int sum = 0;
    for (CTable* table : m_tables) {
        int rows = 0;
        if (table->CheckConsistency(rows)) {
            sum += rows;
        } else {
            result = false;
        }
    }
    count = sum;
    return result;
}

int CDB::GetRecordCount() {
    std::lock_guard guard(m_lock);
    int count = 0;
    for (CTable* table : m_tables) {
        count += table->CountRecords();
    }
    return count;
}

void CDB::RunInTransaction(const std::function<void()>& writes) {
    std::lock_guard guard(m_lock);
    if (!m_volume.beginTransaction()) {
        throw CExceptionDB(L"Error starting a change of the volume: %u", plat::db::DbVolume::lastError());
    }
    try {
        writes();
    } catch (...) {
        RollBack();
        throw;
    }
    if (!m_volume.commitTransaction()) {
        // The volume rolled back what it could not keep; the caches still show it.
        const std::uint32_t error = plat::db::DbVolume::lastError();
        RollBack();
        throw CExceptionDB(L"Error saving a change of the volume: %u", error);
    }
}

void CDB::RollBack() {
    if (m_volume.inTransaction() && !m_volume.rollbackTransaction()) {
        TraceLog(kTraceError, L"Rollback of the volume failed: %u", plat::db::DbVolume::lastError());
    }
    for (CTable* table : m_tables) {
        table->InvalidateCache();
    }
}

void CDB::ExportXML() {
    CXmlDataFile file(*this, plat::HostPath(CXmlDataFile::kPhonePath));
    if (!file.Export()) {
        // Saying "exported" after a failed save would lose the user's data the day they rely on the file.
        VornUtils::ErrorBox(0, L"Error writing file %s", CXmlDataFile::kPhonePath);
        return;
    }
    VornUtils::TextBox(0, AppHooks::GetText(L"DATA EXPORTED TO"), CXmlDataFile::kPhonePath);
}

bool CDB::ImportXML() {
    AppHooks::SetWaitCursor(true);
    CXmlDataFile file(*this, plat::HostPath(CXmlDataFile::kPhonePath));
    bool failed = true;
    std::wstring failure;
    try {
        file.Replace();
        failed = false;
    } catch (const CBaseException& error) {
        failure = error.GetMessage();
    } catch (const std::exception& error) {
        failure = plat::Format(L"%s", error.what());
    }
    AppHooks::SetWaitCursor(false);
    if (failed) {
        TraceLog(kTraceError, L"XML import stopped: %s", failure);
        // The reason names the place in the file, so the user can mend it.
        VornUtils::ErrorBox(0, L"%s\n%s", AppHooks::GetText(L"ERROR READING FILE"), failure);
        return false;
    }
    VornUtils::TextBox(0, AppHooks::GetText(L"MESSAGE_XML_IMPORT_SUCCESS"), CXmlDataFile::kPhonePath);
    return true;
}
