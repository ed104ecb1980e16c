#pragma once

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace bench {

// Resident memory of this process in megabytes: now, and the most it has held.
double rssMb();
double peakRssMb();

// Milliseconds taken by one run of the work.
double timeMs(const std::function<void()>& work);

double median(std::vector<double> values);
double percentile(std::vector<double> values, double fraction);

// One figure, as "name value unit".
void report(const char* name, double value, const char* unit);

// What a reference script run by Debian's Python printed: "milliseconds count".
struct PythonAnswer {
    double ms = 0;
    qint64 count = 0;
};
// Runs `script` with `file` as its argument; nothing, with the reason on stderr, when it fails.
std::optional<PythonAnswer> runPythonReference(const char* script, const QString& file);

// One flag of a benchmark's command line: "--name value", or "--name" alone when it takes no
// value. Hidden flags are for the benchmark's own child processes.
struct Flag {
    QString name;
    QString valueName; // empty for a flag without value
    QString description;
    QString fallback;
    bool hidden = false;
};

// What "--help" says: what the benchmark measures, its flags and the figures it prints.
struct Usage {
    QString summary;
    QList<Flag> flags;
    QString prints;
};

// Called before the application object: with neither DISPLAY nor WAYLAND_DISPLAY set and no
// QT_QPA_PLATFORM chosen, the benchmark runs on the offscreen platform.
void useOffscreenPlatformWithoutDisplay();

// A benchmark's command line, read against its usage.
class CommandLine {
public:
    explicit CommandLine(Usage usage);
    // "--help" or "-h" prints the usage and answers 0; an unknown flag, a flag without its
    // value or a stray word prints the error and the usage to stderr and answers 2. Nothing
    // when the benchmark is to run.
    std::optional<int> read(const QStringList& arguments);
    // The flag's value, or its fallback when not given.
    QString value(const QString& name) const { return m_parser.value(name); }
    int number(const QString& name) const { return value(name).toInt(); }
    bool isSet(const QString& name) const { return m_parser.isSet(name); }

private:
    QString usageText(const QString& program) const;

    Usage m_usage;
    QCommandLineParser m_parser;
};

} // namespace bench
