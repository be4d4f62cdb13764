// CPeriodActions: the start and end actions of a period, in their order, through the managers and the
// platform.
#include "schedule/PeriodActions.h"

#include "platform/core/Thread.h"

CPeriodActions::CPeriodActions(Hooks hooks, CDB* db) : m_hooks(std::move(hooks)), m_db(db) {}

CPeriodActions::~CPeriodActions() = default;

void CPeriodActions::RunStartActions(int periodId) {
    StartPeriod(false, periodId);
}

void CPeriodActions::RunEndActions(int periodId) {
    StartPeriod(true, periodId);
}

void CPeriodActions::StartPeriod(bool, int) {}

void CPeriodActions::StartTodayThemeThread(const std::wstring&) {}

bool CPeriodActions::WaitForThreads(uint32_t) {
    return true;
}
