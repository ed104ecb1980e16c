/*
 * Helpers shared by the benchmarks: memory figures read from /proc, wall-clock timing,
 * percentiles, one-line reports on stdout, a run of a Python reference script, and a command line
 * read against a Usage description that also produces the help text. Every function is
 * independent; CommandLine keeps its parser, so read must come before value, number or isSet.
 */
#include "BenchSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <cstdio>

namespace bench {

namespace {

// A memory figure of /proc/self/status, in MB; -1 when it cannot be read.
double statusMb(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   12345 kB" gives "12345" after the name and colon, and /proc reports
    // kB, so the result is 12345 / 1024, about 12.06 MB.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

} // namespace

double rssMb()
{
    return statusMb("VmRSS");
}

double peakRssMb()
{
    return statusMb("VmHWM");
}

std::optional<PythonAnswer> runPythonReference(const char* script, const QString& file)
{
    QProcess python;
    // Debian's interpreter, the one its python3- packages are installed for.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), file});
    // The wait has no timeout; a crash or a non-zero exit gives no answer.
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        qWarning("python failed: %s", python.readAllStandardError().constData());
        return std::nullopt;
    }
    // Output "12.5 3000\n" gives 12.5 ms and a count of 3000; the trim removes the newline, and a
    // missing field reads as 0.
    const QStringList answer = QString::fromUtf8(python.readAllStandardOutput()).split(u' ');
    return PythonAnswer{answer.value(0).toDouble(), answer.value(1).trimmed().toLongLong()};
}

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    // Nanoseconds divided by a million keep fractions of a millisecond.
    return timer.nsecsElapsed() / 1e6;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank: 10 values at 0.9 give 0.9 * 9 + 0.5 = 8.6, so index 8. For an
    // even count the median takes the upper middle value: 4 values give 1.5 + 0.5 = 2.
    const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5));
    return values[index];
}

double median(std::vector<double> values)
{
    return percentile(std::move(values), 0.5);
}

void report(const char* name, double value, const char* unit)
{
    std::printf("%s %.1f %s\n", name, value, unit);
    // Flushing after each figure lets a process reading through a pipe see the line at once rather
    // than when the buffer fills.
    std::fflush(stdout);
}

void useOffscreenPlatformWithoutDisplay()
{
    // The platform plugin is chosen when the application object is built, so this has to run
    // before it.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

CommandLine::CommandLine(Usage usage) : m_usage(std::move(usage))
{
    // Both aliases belong to one option, so isSet("help") is true for -h as well as --help.
    m_parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    for (const Flag& flag : std::as_const(m_usage.flags))
        m_parser.addOption(QCommandLineOption(flag.name, flag.description, flag.valueName,
                                              flag.fallback));
}

std::optional<int> CommandLine::read(const QStringList& arguments)
{
    const QString program = QFileInfo(arguments.value(0)).fileName();
    QString error;
    // Parse errors come first, then any positional word; either one exits with 2.
    if (!m_parser.parse(arguments))
        error = m_parser.errorText();
    else if (!m_parser.positionalArguments().isEmpty())
        error = QStringLiteral("Unexpected argument '%1'.").arg(m_parser.positionalArguments().first());
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n\n%s", qPrintable(program), qPrintable(error),
                     qPrintable(usageText(program)));
        return 2;
    }
    if (m_parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", qPrintable(usageText(program)));
        return 0;
    }
    return std::nullopt;
}

QString CommandLine::usageText(const QString& program) const
{
    QStringList lines{QStringLiteral("Usage: %1 [flags]").arg(program), m_usage.summary,
                      QString(), QStringLiteral("Flags:")};
    const auto line = [&lines](const QString& flag, const QString& description) {
        // The field width of -22 left-aligns the flag text in 22 columns so the descriptions line
        // up.
        lines << QStringLiteral("  %1 %2").arg(flag, -22).arg(description);
    };
    for (const Flag& flag : m_usage.flags) {
        if (flag.hidden)
            continue;
        QString description = flag.description;
        if (!flag.fallback.isEmpty())
            description += QStringLiteral(" (default %1)").arg(flag.fallback);
        // A flag named "runs" with value "N" shows as "--runs N"; without a value name, the trim
        // turns "--runs " into "--runs". A fallback of "5" adds " (default 5)".
        line(QStringLiteral("--%1 %2").arg(flag.name, flag.valueName).trimmed(), description);
    }
    line(QStringLiteral("-h, --help"), QStringLiteral("print this help and exit"));
    lines << QString() << QStringLiteral("Prints one \"name value unit\" line per figure:")
          << m_usage.prints;
    return lines.join(u'\n') + u'\n';
}

} // namespace bench
