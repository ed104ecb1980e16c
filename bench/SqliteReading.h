#pragma once

#include <QString>

namespace bench {

// Reads every column of every row of the table file's "data" table as plain sqlite3 hands
// them out, and answers a checksum of what it read (0 when nothing could be read).
qint64 selectAll(const QString& path);

} // namespace bench
