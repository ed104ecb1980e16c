/*
 * Helpers for tests that read a generated PDF through the poppler-utils tools pdfinfo, pdftotext
 * and pdftoppm. Each helper runs its tool through run and then parses what the tool printed.
 */
#include "ReportFiles.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 60 seconds and warns on a timeout or nonzero exit. Whatever output was read is
    // still returned, so callers see empty text, −1 or a null image.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning() << program << arguments << "failed:" << process.readAllStandardError();
    return process.readAllStandardOutput();
}

} // namespace

namespace ReportFiles {

// Reads the number from the "Pages:" line; −1 when no such line is printed.
int pageCount(const QString& pdf)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(info);
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

QString text(const QString& pdf)
{
    // -layout keeps the page's column layout, and "-" sends the text to standard output.
    return QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

// -singlefile makes pdftoppm write prefix.png with no page number. The temporary folder is removed
// on return, after the image has been loaded.
QImage page(const QString& pdf, int page, int dpi)
{
    QTemporaryDir directory;
    const QString prefix = QDir(directory.path()).filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

int pixelsNear(const QImage& picture, const QColor& color, int tolerance)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        // Reads each row as QRgb values, which matches the RGB32 pictures that page returns.
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (std::abs(qRed(line[x]) - color.red()) <= tolerance &&
                std::abs(qGreen(line[x]) - color.green()) <= tolerance &&
                std::abs(qBlue(line[x]) - color.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

} // namespace ReportFiles
