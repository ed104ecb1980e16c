/*
 * Picks the reader for a file from its first eight bytes, not its name. A compound file goes to
 * the Excel 97-2003 reader unless it holds an encrypted package. A zip archive goes to the Office
 * Open XML or the OpenDocument reader, chosen by which of their workbook parts it contains.
 */
#include "WorkbookReader.h"

#include "CompoundFile.h"
#include "TranslateText.h"
#include "WorkbookFormats.h"
#include "ZipArchive.h"

#include <QFile>

std::unique_ptr<WorkbookReader> OpenWorkbook(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return nullptr;
    }
    const QByteArray start = file.read(8);
    file.close();
    if (start.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        // A workbook saved with a password is an encrypted package inside a compound file.
        if (CompoundFileHasStream(path, QStringLiteral("EncryptedPackage"))) {
            error = TranslateText(QStringLiteral("The workbook is protected by a password."));
            return nullptr;
        }
        return OpenXlsWorkbook(path, error);
    }
    if (start.startsWith("PK\x03\x04")) {
        const ZipArchive archive(path, error);
        if (archive.contains(QStringLiteral("xl/workbook.xml")))
            return OpenXlsxWorkbook(path, error);
        if (archive.contains(QStringLiteral("content.xml")))
            return OpenOdsWorkbook(path, error);
        // A zip that could not be opened keeps the message ZipArchive set. One that opened but
        // holds neither part falls through to the general error below.
        if (!archive.isOpen())
            return nullptr;
    }
    error = TranslateText(QStringLiteral("The file is not a workbook."));
    return nullptr;
}
