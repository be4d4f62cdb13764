// CXmlImportBatches: the places of a loaded data file read on a thread of their own and handed, a batch at a
// time in file order, to the thread that writes them, so that the checks of one batch overlap the writing
// of the one before.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "data/XmlImportReader.h"
#include "platform/xml/XmlNode.h"

class CXmlImportBatches {
public:
    // Starts reading `root` with `reader`, which the reading thread alone uses until this object is gone.
    CXmlImportBatches(CXmlImportReader& reader, plat::xml::XmlNode root, std::size_t batchSize);
    // Stops the reading after the batch in hand and waits for it: a writer that failed waits for no more.
    ~CXmlImportBatches();
    CXmlImportBatches(const CXmlImportBatches&) = delete;
    CXmlImportBatches& operator=(const CXmlImportBatches&) = delete;

    // The next batch into `batch`; false once every batch was given. What stopped the reading (a bad value
    // of the file) is thrown here, after the batches read before it.
    bool Next(std::vector<CXmlImportPlace>& batch);

private:
    // Thrown into the reader from the hand-over when the writer is gone.
    struct Abandoned {};

    void ReadAll(CXmlImportReader& reader, const plat::xml::XmlNode& root, std::size_t batchSize);
    void Hand(std::vector<CXmlImportPlace>& batch);

    // Read ahead of the writer by this many batches at most, so that no more of the file is held at once.
    static constexpr std::size_t kBatchesAhead = 4;

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::vector<CXmlImportPlace>> m_ready; // guarded by m_lock
    // Batches the writer is done with, freed by the reader, which has time to spare.
    std::vector<std::vector<CXmlImportPlace>> m_written; // guarded by m_lock
    bool m_ended = false;                                // guarded by m_lock
    bool m_abandoned = false;                            // guarded by m_lock
    std::exception_ptr m_error;                          // guarded by m_lock
    std::thread m_thread;
};
