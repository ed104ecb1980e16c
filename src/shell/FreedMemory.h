#pragma once

// Bulk work (reading the tables, building the indexes) leaves much freed memory behind, sort
// buffers and a build's own tables, that the allocator keeps in its free lists. This gives the
// pages back to the system, so that the program's size is what it holds.
void returnFreedMemory();
