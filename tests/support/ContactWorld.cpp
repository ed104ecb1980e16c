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
    tables.closeAll();
}
