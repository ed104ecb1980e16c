#pragma once

#include "ContactLifecycle.h"

// Keeps ReapplyFilter from running while it lives, so that several criteria can change
// together; neither a return nor an exception leaves the refresh suspended.
class RefreshSuspended {
public:
    explicit RefreshSuspended(ContactLifecycle& lifecycle) : m_lifecycle(lifecycle)
    {
        ++m_lifecycle.RefreshSuspendCount;
    }
    ~RefreshSuspended() { --m_lifecycle.RefreshSuspendCount; }
    RefreshSuspended(const RefreshSuspended&) = delete;
    RefreshSuspended& operator=(const RefreshSuspended&) = delete;

private:
    ContactLifecycle& m_lifecycle;
};
