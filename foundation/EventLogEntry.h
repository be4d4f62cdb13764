// CEventLogEntry: one entry of the user's event log: source, local time, severity and two texts.
// Severity and category numbers are the ones the log file and the event-log page show.
#pragma once

#include <string>

#include "platform/core/SystemTime.h"
#include "platform/core/Thread.h"

class CEventLogEntry {
public:
    // Severities, 0 to 5.
    static constexpr int kTrace = 0;
    static constexpr int kDebug = 1;
    static constexpr int kInfo = 2;
    static constexpr int kWarning = 3;
    static constexpr int kError = 4;
    static constexpr int kFatal = 5;
    // Categories besides the manager ids.
    static constexpr int kCategoryStart = 300;
    static constexpr int kCategorySchedule = 301;

    CEventLogEntry(int category, const plat::SystemTime& time, int severity, std::wstring resume,
                   std::wstring description, plat::ThreadId threadId)
        : m_category(category), m_time(time), m_severity(severity), m_resume(std::move(resume)),
          m_description(std::move(description)), m_threadId(threadId) {}
    CEventLogEntry(const CEventLogEntry&) = default;
    CEventLogEntry& operator=(const CEventLogEntry&) = default;
    virtual ~CEventLogEntry() = default;

    int GetCategory() const { return m_category; }
    const plat::SystemTime& GetTime() const { return m_time; }
    int GetSeverity() const { return m_severity; }
    const std::wstring& GetResume() const { return m_resume; }
    const std::wstring& GetDescription() const { return m_description; }
    plat::ThreadId GetThreadId() const { return m_threadId; }

private:
    int m_category;
    plat::SystemTime m_time;
    int m_severity;
    std::wstring m_resume;
    std::wstring m_description;
    plat::ThreadId m_threadId;
};
