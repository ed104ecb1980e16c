#pragma once

#include "ContactSearch.h"
#include "ContactSnapshot.h"
#include "StoredRows.h"

#include <functional>
#include <thread>

// The snapshots, the value lists and the search index built from copies of the contacts' and
// the membership rows on a thread of its own, for a window that shows before they are ready.
class BackgroundIndexBuild {
public:
    // Starts the build; `finished` runs on the build's thread once it is done.
    BackgroundIndexBuild(StoredRows photos, StoredRows memberships, std::function<void()> finished);
    ~BackgroundIndexBuild(); // waits for the build
    BackgroundIndexBuild(const BackgroundIndexBuild&) = delete;
    BackgroundIndexBuild& operator=(const BackgroundIndexBuild&) = delete;

    // Waits for the build; its results may be read and taken afterwards.
    void wait();

    ContactSnapshots snapshots;
    ContactSearch search{snapshots};

private:
    StoredRows m_photos;
    StoredRows m_memberships;
    std::thread m_thread;
};
