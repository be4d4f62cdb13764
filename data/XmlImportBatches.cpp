// CXmlImportBatches: a bounded hand-over between the reading thread and the writing one; the reading ends
// with every place read, with the file's first bad value, or when the writer stops asking.
#include "data/XmlImportBatches.h"

#include <utility>

CXmlImportBatches::CXmlImportBatches(CXmlImportReader& reader, plat::xml::XmlNode root, std::size_t batchSize)
    : m_thread([this, &reader, root = std::move(root), batchSize] { ReadAll(reader, root, batchSize); }) {}

CXmlImportBatches::~CXmlImportBatches() {
    {
        std::lock_guard guard(m_lock);
        m_abandoned = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CXmlImportBatches::ReadAll(CXmlImportReader& reader, const plat::xml::XmlNode& root,
                                std::size_t batchSize) {
    std::exception_ptr error;
    try {
        reader.Read(root, batchSize, [this](std::vector<CXmlImportPlace>& batch) { Hand(batch); });
    } catch (const Abandoned&) {
        // the writer is gone: nobody asks for what the reading would give
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard guard(m_lock);
        m_ended = true;
        m_error = error;
    }
    m_changed.notify_all();
}

void CXmlImportBatches::Hand(std::vector<CXmlImportPlace>& batch) {
    std::vector<std::vector<CXmlImportPlace>> written;
    std::unique_lock guard(m_lock);
    m_changed.wait(guard, [this] { return m_abandoned || m_ready.size() < kBatchesAhead; });
    if (m_abandoned) {
        throw Abandoned{};
    }
    m_ready.push_back(std::move(batch));
    written.swap(m_written);
    guard.unlock();
    m_changed.notify_all();
}

bool CXmlImportBatches::Next(std::vector<CXmlImportPlace>& batch) {
    std::unique_lock guard(m_lock);
    m_changed.wait(guard, [this] { return !m_ready.empty() || m_ended; });
    if (m_ready.empty()) {
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        return false;
    }
    if (!batch.empty() && !m_ended) {
        m_written.push_back(std::move(batch));
    }
    batch = std::move(m_ready.front());
    m_ready.pop_front();
    guard.unlock();
    m_changed.notify_all();
    return true;
}
