#pragma once

#include <QImage>
#include <QString>

// What poppler-utils make of a PDF file: its page count, its text, a page as a picture.
namespace ReportFiles {

int pageCount(const QString& pdf);
QString text(const QString& pdf);
QImage page(const QString& pdf, int page, int dpi);
// How many pixels of the picture are within `tolerance` of the colour in every channel.
int pixelsNear(const QImage& picture, const QColor& color, int tolerance = 28);

} // namespace ReportFiles
