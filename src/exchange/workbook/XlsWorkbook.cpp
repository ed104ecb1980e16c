// Excel 97-2003 workbooks (.xls), read by the reader program in a process of its own: the
// library behind it is not safe against every damaged file, and a file that trips it up must
// cost the user an error message, not the program.
#include "ExchangeLog.h"
#include "TranslateText.h"
#include "WorkbookFormats.h"
#include "XlsReaderAnswer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString ReaderName = QStringLiteral("veltrano-xls-reader");

// Beside the executable; under libexec/ when the program is installed in a prefix; or where
// VELTRANO_XLS_READER says (the tests' executables live elsewhere).
QString readerProgram()
{
    const QString named = qEnvironmentVariable("VELTRANO_XLS_READER");
    if (!named.isEmpty())
        return named;
    const QDir executable(QCoreApplication::applicationDirPath());
    const QString beside = executable.filePath(ReaderName);
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QDir::cleanPath(executable.filePath(QStringLiteral("../libexec/veltrano-contact-manager/")) +
                           QLatin1Char('/') + ReaderName);
}

// The reader's answer for the file (and the sheet, when one is named); empty with `error` set
// when it could not answer.
QByteArray runReader(const QString& path, const QStringList& sheet, QString& error)
{
    QProcess reader;
    reader.start(readerProgram(), QStringList{path} + sheet);
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        qCWarning(lcExchange).noquote()
            << "The Excel 97-2003 reader" << readerProgram() << "failed on" << path << ":"
            << reader.errorString() << reader.readAllStandardError();
        reader.kill();
        error = TranslateText(QStringLiteral("The workbook cannot be read."));
        return {};
    }
    return reader.readAllStandardOutput();
}

class XlsWorkbook : public WorkbookReader {
public:
    bool open(const QString& path, QString& error)
    {
        m_path = path;
        const QByteArray bytes = runReader(path, {}, error);
        if (bytes.isEmpty())
            return false;
        QDataStream answer(bytes);
        const std::optional<QStringList> sheets = readXlsReaderSheets(answer, error);
        if (!sheets)
            return false;
        if (sheets->isEmpty()) {
            error = TranslateText(QStringLiteral("The workbook cannot be read."));
            return false;
        }
        m_sheets = *sheets;
        return true;
    }

    QStringList sheets() const override { return m_sheets; }

    std::optional<ImportSource> readSheet(const QString& sheet, QString& error) override
    {
        const QByteArray bytes = runReader(m_path, {sheet}, error);
        if (bytes.isEmpty())
            return std::nullopt;
        QDataStream answer(bytes);
        return readXlsReaderSheet(answer, error);
    }

private:
    QString m_path;
    QStringList m_sheets;
};

} // namespace

std::unique_ptr<WorkbookReader> OpenXlsWorkbook(const QString& path, QString& error)
{
    auto workbook = std::make_unique<XlsWorkbook>();
    if (!workbook->open(path, error))
        return nullptr;
    return workbook;
}
