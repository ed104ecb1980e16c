/*
 * Reads and writes the 21-line settings file. Reading decodes the bytes, splits them into lines
 * and hands line i to the i-th entry of a fixed table of readers, each of which stores one field
 * of VeltranoSettings. Writing lists the fields in the same order, so the reader table and the
 * writer list must change together. Passwords pass through the scramble both ways, and the
 * last-backup day number is written in a fixed-width exponent form.
 */
#include "SettingsFile.h"

#include "FileHelpers.h"
#include "PasswordScramble.h"
#include "TextHelpers.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cmath>
#include <functional>

namespace {

// A settings file is a few hundred bytes; anything past this is not one of ours.
constexpr qint64 MaximumFileSize = 1 << 20;

// Blanks around the number are ignored. On a non-number the target keeps its old value and the
// line counts as unreadable, which ends reading.
bool readInteger(const QString& line, int& target)
{
    bool ok = false;
    const int value = line.trimmed().toInt(&ok);
    if (ok)
        target = value;
    return ok;
}

// "inf" or "nan" parse as numbers but count as failures, so the target stays unchanged.
bool readReal(const QString& line, double& target)
{
    bool ok = false;
    const double value = line.trimmed().toDouble(&ok);
    if (ok && std::isfinite(value))
        target = value;
    return ok && std::isfinite(value);
}

// Text lines never fail, so they cannot end reading early.
bool readText(const QString& line, QString& target)
{
    target = line;
    return true;
}

using LineReader = std::function<bool(const QString&, VeltranoSettings&)>;

// Built once on first use. An entry's position in the vector is its line number less one, and the
// writer's list has the same 21 entries in the same order.
const std::vector<LineReader>& lineReaders()
{
    using S = VeltranoSettings;
    static const std::vector<LineReader> readers = {
        [](const QString& l, S& s) { return readText(l, s.languageName); },
        [](const QString& l, S& s) { return readInteger(l, s.browsingPage); },
        [](const QString& l, S& s) { return readInteger(l, s.mainPage); },
        [](const QString& l, S& s) { return readText(l, s.intranetPort); },
        [](const QString& l, S& s) {
            // Only the exact text TRUE turns the server on; anything else, "true" included, reads
            // as off without stopping the read.
            s.intranetServerOn = l == QLatin1String("TRUE");
            return true;
        },
        [](const QString& l, S& s) {
            // Unlike the sync password, this one is always unscrambled, and UnscrambleText drops
            // characters outside its range.
            s.intranetPassword = UnscrambleText(l);
            return true;
        },
        [](const QString& l, S& s) { return readInteger(l, s.windowColor); },
        [](const QString& l, S& s) { return readText(l, s.serviceUserName); },
        [](const QString& l, S& s) { return readText(l, s.backupDirectory); },
        [](const QString& l, S& s) { return readInteger(l, s.automaticBackupChoice); },
        [](const QString& l, S& s) { return readText(l, s.contactsAddedThreshold); },
        [](const QString& l, S& s) { return readText(l, s.daysPassedThreshold); },
        [](const QString& l, S& s) { return readInteger(l, s.saveCounter); },
        [](const QString& l, S& s) { return readReal(l, s.lastBackup); },
        [](const QString& l, S& s) { return readText(l, s.lastHarvestedMessage); },
        [](const QString& l, S& s) { return readText(l, s.syncServer); },
        [](const QString& l, S& s) { return readText(l, s.syncUser); },
        [](const QString& l, S& s) {
            // Files of earlier versions hold this password as typed.
            s.syncPassword = IsScrambledText(l) ? UnscrambleText(l) : l;
            return true;
        },
        [](const QString& l, S& s) { return readText(l, s.syncDatabase); },
        [](const QString& l, S& s) { return readText(l, s.deviceId); },
        [](const QString& l, S& s) { return readInteger(l, s.itemCounter); },
    };
    return readers;
}

QStringList fileLines(const QByteArray& bytes)
{
    // An empty file splits into one empty piece, which the next step removes, leaving no lines.
    QStringList lines = DecodeFileText(bytes).split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line opens no new line
    for (QString& line : lines) {
        // Strips the CR of CR LF endings, so files with CR LF or bare LF endings read alike.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

std::optional<VeltranoSettings> readSettingsFile(const QString& path, VeltranoSettings values)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(MaximumFileSize + 1);
    file.close();
    // Lines 2 to 8 are taken after the file is closed; those not read count as 0 or empty.
    VeltranoSettings late = values;
    late.browsingPage = 0;
    late.mainPage = 0;
    late.intranetPort.clear();
    late.intranetServerOn = false;
    late.intranetPassword.clear();
    late.windowColor = 0;
    late.serviceUserName.clear();

    const QStringList lines = bytes.size() > MaximumFileSize ? QStringList() : fileLines(bytes);
    const auto& readers = lineReaders();
    // Lines past the 21 readers are ignored, and a short file leaves the remaining fields as
    // `values` had them.
    for (qsizetype i = 0; i < lines.size() && i < qsizetype(readers.size()); ++i) {
        if (!readers[i](lines[i], late))
            break;
    }
    // Once the file has opened, an answer is always given, even when no line could be read.
    return late;
}

bool writeSettingsFile(const QString& path, const VeltranoSettings& values)
{
    const QStringList lines = {
        values.languageName,
        QString::number(values.browsingPage),
        QString::number(values.mainPage),
        values.intranetPort,
        booleanText(values.intranetServerOn),
        ScrambleText(values.intranetPassword),
        QString::number(values.windowColor),
        values.serviceUserName,
        values.backupDirectory,
        QString::number(values.automaticBackupChoice),
        values.contactsAddedThreshold,
        values.daysPassedThreshold,
        QString::number(values.saveCounter),
        dayNumberText(values.lastBackup),
        values.lastHarvestedMessage,
        values.syncServer,
        values.syncUser,
        ScrambleText(values.syncPassword),
        values.syncDatabase,
        values.deviceId,
        QString::number(values.itemCounter),
    };
    QByteArray bytes;
    for (const QString& line : lines) {
        // A value holding a line end would shift every later line; keep each on its own line.
        QString single = line;
        single.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Every line, the last included, ends in CR LF.
        bytes += single.toUtf8() + "\r\n";
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file, so a failed open leaves the existing settings file
    // untouched.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    if (!CommitWhole(file))
        return false;
    // The file holds passwords: only its owner may read it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

QString dayNumberText(double dayNumber)
{
    // NaN and infinity are written as zero.
    if (!std::isfinite(dayNumber))
        dayNumber = 0;
    // printf gives "d.ddddddddddddddE+xx"; the file wants four exponent digits.
    char buffer[64];
    // The magnitude is printed and the sign is added by hand, so a positive value gets a leading
    // space and the width stays at 23.
    std::snprintf(buffer, sizeof buffer, "%.14E", std::fabs(dayNumber));
    QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    const QString mantissa = text.left(e);
    const QChar expSign = text[e + 1];
    // Example: 45000.5 prints as "4.50005000000000E+04", giving mantissa "4.50005000000000", sign
    // "+" and exponent 4; the result is " 4.50005000000000E+0004".
    const int exponent = text.mid(e + 2).toInt();
    return (dayNumber < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + mantissa +
           QLatin1Char('E') + expSign + QStringLiteral("%1").arg(exponent, 4, 10, QLatin1Char('0'));
}
