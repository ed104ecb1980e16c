/*
 * Prints one picture on one page: a painter opens on the paged device, the printable area is taken
 * at the device's vertical logical DPI, and the picture is drawn fitted to that area with smooth
 * scaling.
 */
#include "PicturePrint.h"

#include "FitRectToAspect.h"
#include "PresentLog.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

bool PrintPictureScaled(const QImage& picture, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        qCWarning(lcPresent) << "The picture could not start printing on its device";
        return false;
    }
    // A device that reports no DPI is treated as 72, so the paint rectangle is never asked for at
    // zero.
    const int dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 72;
    const QRect page = device.pageLayout().paintRectPixels(dpi);
    const QRect area(0, 0, page.width(), page.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(FitRectToAspect(area, picture.width(), picture.height()), picture);
    return painter.end();
}
