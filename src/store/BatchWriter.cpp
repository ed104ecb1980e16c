/*
 * add gathers rows on the caller's thread, and hand moves them, 256 at a time, under the mutex
 * into the queue the writer thread empties. run swaps the whole queue out and calls store without
 * the lock, so the caller keeps adding meanwhile. finish waits on m_stored until the queue is
 * empty and nothing is being stored.
 */
#include "BatchWriter.h"

namespace {

// Rows gathered before they are handed over: enough to make the hand-over cheap, few enough
// that the writing thread starts early.
constexpr size_t HandOverRows = 256;

} // namespace

// The thread starts here and reads the other members, which are all built first because m_thread
// is declared last.
BatchWriter::BatchWriter(Store store) : m_store(std::move(store)), m_thread([this] { run(); })
{
    m_gathered.reserve(HandOverRows);
}

BatchWriter::~BatchWriter()
{
    hand();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void BatchWriter::add(Row row)
{
    m_gathered.push_back(std::move(row));
    if (m_gathered.size() >= HandOverRows)
        hand();
}

void BatchWriter::hand()
{
    if (m_gathered.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_handed.insert(m_handed.end(), std::make_move_iterator(m_gathered.begin()),
                        std::make_move_iterator(m_gathered.end()));
    }
    m_gathered.clear();
    m_wake.notify_one();
}

void BatchWriter::finish()
{
    hand();
    std::unique_lock lock(m_mutex);
    m_stored.wait(lock, [this] { return m_handed.empty() && !m_storing; });
    if (m_error)
        std::rethrow_exception(m_error);
}

void BatchWriter::run()
{
    std::vector<Row> rows;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_handed.empty() || m_stopping; });
        if (m_handed.empty())
            return;
        rows.swap(m_handed);
        m_storing = true;
        // After an error, batches are still taken and dropped so that finish can return.
        const bool failed = m_error != nullptr;
        lock.unlock();
        try {
            if (!failed)
                m_store(rows);
        } catch (...) {
            lock.lock();
            m_error = std::current_exception();
            lock.unlock();
        }
        rows.clear();
        lock.lock();
        m_storing = false;
        m_stored.notify_all();
    }
}
