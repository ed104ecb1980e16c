#pragma once

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

// Resident memory of this process in megabytes.
double rssMb();

// Milliseconds taken by one run of the work.
double timeMs(const std::function<void()>& work);

double median(std::vector<double> values);
double percentile(std::vector<double> values, double fraction);

// One figure, as "name value unit".
void report(const char* name, double value, const char* unit);

// The value of "--name value" on the command line, or the fallback.
QString option(const QStringList& arguments, const QString& name, const QString& fallback);

} // namespace bench
