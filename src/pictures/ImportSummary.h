#pragma once

#include <QString>
#include <functional>

// The message closing a bulk picture import: how many contacts got pictures, and how many
// files were already present or invalid. `translate` turns each English piece into the
// user's language; absent, the pieces stay English.
QString ImportSummaryText(qint32 scanned, qint32 existing, qint32 invalid,
                          const std::function<QString(const QString&)>& translate = {});
