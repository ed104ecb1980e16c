#include "ContactWorld.h"

#include "ProgramState.h"

ContactWorld::ContactWorld()
{
    ProgramState::StartupInProgress = false;
    ProgramState::ClosingInProgress = false;
    lifecycle.setView(&view);
    lifecycle.install();
    openTables();
    lifecycle.RebuildIndexes();
}

ContactWorld::~ContactWorld()
{
    // A view that a test's fixture stood in for may be gone already: the tables close with
    // no window to tell.
    lifecycle.setView(nullptr);
    tables.closeAll();
}
