#include "BackgroundIndexBuild.h"

#include "BrowseLog.h"
#include "FreedMemory.h"
#include "TableError.h"

BackgroundIndexBuild::BackgroundIndexBuild(StoredRows photos, StoredRows memberships,
                                           std::function<void()> finished)
    : m_photos(std::move(photos)), m_memberships(std::move(memberships))
{
    m_thread = std::thread([this, finished = std::move(finished)] {
        try {
            search.RebuildSnapshots(m_photos);
            m_photos = {}; // the snapshots share what the index needs of the contacts' rows
            search.BuildSearchIndex(std::move(m_memberships));
        } catch (const TableError& error) {
            qCWarning(lcBrowse) << "The contacts could not be indexed:" << error.message();
        }
        // The copies go with the build: the rows they share may be gone from the tables.
        m_photos = {};
        m_memberships = {};
        returnFreedMemory(); // here rather than on the window's thread, which it would hold up
        if (finished)
            finished();
    });
}

BackgroundIndexBuild::~BackgroundIndexBuild()
{
    wait();
}

void BackgroundIndexBuild::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
