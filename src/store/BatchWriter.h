#pragma once

#include "RecordValues.h"

#include <QByteArray>
#include <QHash>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Stores rows on a thread of its own, in the order they are given, while the caller prepares
// the next ones. Rows are handed over a few hundred at a time, so that the two threads seldom
// wait for each other.
class BatchWriter {
public:
    struct Row {
        const RecordLayout* layout = nullptr;
        RecordValues values;
        QHash<int, QByteArray> blobs;
        qint64 key = -1;
    };
    using Store = std::function<void(const std::vector<Row>&)>; // stores rows in order

    explicit BatchWriter(Store store);
    ~BatchWriter(); // stores what was given, then stops; an error is dropped
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    void add(Row row);
    // Waits until every row given is stored. Rethrows the first error `store` raised, now and
    // on every later call; no rows are given to it after that.
    void finish();

private:
    void hand();
    void run();

    Store m_store;
    std::vector<Row> m_gathered; // not handed over yet
    std::mutex m_mutex;
    std::condition_variable m_wake;   // rows were handed over, or the thread is to stop
    std::condition_variable m_stored; // the thread took and stored what it had
    std::vector<Row> m_handed;
    bool m_storing = false;
    bool m_stopping = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};
