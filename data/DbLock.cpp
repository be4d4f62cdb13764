// CDbLock: the hold count and the boxes kept back until the outermost release.
#include "data/DbLock.h"

#include "foundation/AppHooks.h"
#include "foundation/TraceLog.h"

namespace {

void RunBoxes(const std::vector<std::function<void()>>& boxes) {
    // Called from a lock guard's destructor, perhaps while an exception unwinds: nothing may leave here.
    for (const auto& box : boxes) {
        try {
            box();
        } catch (...) {
            TraceLog(kTraceError, L"CDbLock: a box could not be shown");
        }
    }
}

} // namespace

void CDbLock::unlock() {
    std::vector<std::function<void()>> boxes;
    if (--m_depth == 0)
        boxes.swap(m_boxes);
    m_mutex.unlock();
    RunBoxes(boxes);
}

void CDbLock::ShowWhenReleased(std::function<void()> box) {
    // Held by another thread: this one holds no level, and the box may show now.
    if (!m_mutex.try_lock()) {
        RunBoxes({box});
        return;
    }
    const bool heldByCaller = m_depth > 0;
    if (heldByCaller)
        m_boxes.push_back(std::move(box));
    m_mutex.unlock();
    if (!heldByCaller)
        RunBoxes({box});
}
