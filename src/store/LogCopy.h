#pragma once

// When the pages a batch committed are copied from a table file's log into the file itself, on
// a thread of its own: at once, or after the next save, which then need not wait for the copy.
enum class LogCopy { Now, AfterNextSave };
