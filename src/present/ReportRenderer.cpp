/*
 * Draws a report layout onto a paged device. drawReport sets the device's page layout, opens a
 * painter and hands both to a PageDrawer. The drawer measures the printable area and the font
 * once, then pulls rows from the ReportRows callback one at a time and lays them out as a grid of
 * picture cells or as a table of text columns. Each new page gets a footer with the title and page
 * number, and PageStarted hears of the page before any row is drawn on it.
 */
#include "ReportRenderer.h"

#include "FitRectToAspect.h"
#include "PresentLog.h"
#include "ReportLayout.h"
#include "TranslateText.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <cmath>

namespace {

// Pictures go into the document at no more than this resolution, so that a sheet of large
// pictures stays a small file.
constexpr double PictureDpi = 300;

class PageDrawer {
public:
    PageDrawer(const ReportLayout& layout, QPagedPaintDevice& device, QPainter& painter,
               const PageStarted& pageStarted)
        : m_layout(layout), m_device(device), m_painter(painter), m_pageStarted(pageStarted)
    {
        // A device that reports no DPI is treated as 72, so the paint rectangle and the picture
        // scaling never work from zero.
        const double dpi = device.logicalDpiY();
        m_dpi = dpi > 0 ? dpi : 72;
        const QRect paint = layout.pageLayout().paintRectPixels(int(std::lround(m_dpi)));
        m_area = QRectF(0, 0, paint.width(), paint.height());
        m_font.setFamily(QStringLiteral("DejaVu Sans"));
        m_font.setPointSizeF(layout.points);
        m_painter.setFont(m_font);
        const QFontMetricsF metrics(m_font, &device);
        m_lineHeight = metrics.height();
        // The footer band is 1.6 line heights, taken off the bottom; with a 12-pixel line the body
        // loses 19.2 pixels.
        m_footer = m_lineHeight * 1.6;
        m_body = m_area.adjusted(0, 0, 0, -m_footer);
    }

    int draw(const ReportRows& rows)
    {
        if (m_layout.body == ReportLayout::Body::Photos)
            drawSheets(rows);
        else
            drawList(rows);
        return m_pages;
    }

private:
    // Starts a page, a new sheet of the device after the first.
    void startPage()
    {
        // The device starts on its first page, so only later pages ask for a new sheet. A refusal
        // is logged and drawing goes on.
        if (m_pages > 0 && !m_device.newPage())
            qCWarning(lcPresent) << "The printer refused a new page";
        ++m_pages;
        // The page is counted before the callback runs, so the first page reports 1.
        if (m_pageStarted)
            m_pageStarted(m_pages);
        m_painter.setFont(m_font);
        m_painter.setPen(QColor(90, 90, 90));
        const QRectF footer(m_area.left(), m_area.bottom() - m_lineHeight, m_area.width(),
                            m_lineHeight);
        m_painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, m_layout.title);
        m_painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                           TranslateText(QStringLiteral("Page ")) + QString::number(m_pages));
        m_painter.setPen(Qt::black);
    }

    void drawSheets(const ReportRows& rows)
    {
        const double cellWidth = m_body.width() / m_layout.across;
        const double cellHeight = m_body.height() / m_layout.down;
        const int perPage = m_layout.across * m_layout.down;
        ReportRow row;
        int onPage = perPage;
        // onPage starts at perPage, so the first row opens page 1. With 4 across, the sixth cell
        // on a page (onPage 5) sits in column 1 of row 1.
        while (rows(row)) {
            if (onPage == perPage) {
                startPage();
                onPage = 0;
            }
            const QRectF cell(m_body.left() + (onPage % m_layout.across) * cellWidth,
                              m_body.top() + (onPage / m_layout.across) * cellHeight, cellWidth,
                              cellHeight);
            drawPictureCell(cell, row);
            ++onPage;
            // Clearing the row means only one row's picture is held at a time, and no picture
            // carries over to a row that supplies none.
            row = ReportRow();
        }
        // With no rows at all, one page is still started, so the document gets its footer page.
        if (m_pages == 0)
            startPage();
    }

    void drawPictureCell(const QRectF& cell, const ReportRow& row)
    {
        // Padding is 4% of the shorter side: a 200 by 300 cell gets 8 pixels on every edge.
        const double pad = std::min(cell.width(), cell.height()) * 0.04;
        const QRectF inner = cell.adjusted(pad, pad, -pad, -pad);
        const double captionHeight = m_lineHeight * 1.3;
        const QRectF box(inner.left(), inner.top(), inner.width(),
                         std::max(1.0, inner.height() - captionHeight));
        m_painter.setPen(QPen(QColor(128, 128, 128), 0));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(box);
        if (!row.picture.isNull()) {
            const QRect fitted =
                FitRectToAspect(box.toAlignedRect(), row.picture.width(), row.picture.height());
            // The pixel count is capped at what the fitted spot holds at 300 dpi. A spot 150
            // pixels wide at 72 dpi allows 625 pixels, so a 2000-pixel picture is scaled down
            // first, while a smaller one is drawn as it is.
            const QSize most(int(fitted.width() * PictureDpi / m_dpi),
                             int(fitted.height() * PictureDpi / m_dpi));
            const QImage placed =
                row.picture.width() > most.width() || row.picture.height() > most.height()
                    ? row.picture.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    : row.picture;
            m_painter.drawImage(fitted, placed);
        }
        m_painter.setPen(Qt::black);
        const QRectF caption(inner.left(), box.bottom(), inner.width(), captionHeight);
        // The caption is the row's first value, empty when there is none, and it is cut with an
        // ellipsis to fit the cell.
        const QString text = row.values.value(0);
        const QFontMetricsF metrics(m_font, &m_device);
        m_painter.drawText(caption, Qt::AlignHCenter | Qt::AlignVCenter,
                           metrics.elidedText(text, Qt::ElideRight, caption.width()));
    }

    void drawList(const ReportRows& rows)
    {
        // Layouts from loadReportLayout have at least one column, each with a width of at least 1,
        // so this total is never zero.
        double totalWidth = 0;
        for (const ReportLayout::Column& column : m_layout.columns)
            totalWidth += column.width;
        const double rowHeight = m_lineHeight * 1.35;
        // One and a half rows are kept for the header. A 700-pixel body with 12-pixel lines gives
        // rows of 16.2 pixels and 41 lines per page, and there is never less than 1.
        const int perPage = std::max(1, int((m_body.height() - rowHeight * 1.5) / rowHeight));
        ReportRow row;
        int onPage = perPage;
        while (rows(row)) {
            if (onPage == perPage) {
                startPage();
                drawListHeader(totalWidth, rowHeight);
                onPage = 0;
            }
            // Lines start half a row below the header, and every second line is shaded.
            const QRectF line(m_body.left(), m_body.top() + rowHeight * (1.5 + onPage),
                              m_body.width(), rowHeight);
            if (onPage % 2 == 1)
                m_painter.fillRect(line, QColor(238, 238, 238));
            drawListLine(line, row.values, totalWidth);
            ++onPage;
            row = ReportRow();
        }
        if (m_pages == 0) {
            startPage();
            drawListHeader(totalWidth, rowHeight);
        }
    }

    void drawListHeader(double totalWidth, double rowHeight)
    {
        // Headings are drawn bold and translated. The normal font is set back afterwards so that
        // the rows drawn next are not bold.
        QFont bold = m_font;
        bold.setBold(true);
        m_painter.setFont(bold);
        QStringList titles;
        for (const ReportLayout::Column& column : m_layout.columns)
            titles << TranslateText(column.title);
        const QRectF line(m_body.left(), m_body.top(), m_body.width(), rowHeight);
        drawListLine(line, titles, totalWidth);
        m_painter.setPen(QPen(Qt::black, 0));
        m_painter.drawLine(QPointF(line.left(), line.bottom() + rowHeight * 0.2),
                           QPointF(line.right(), line.bottom() + rowHeight * 0.2));
        m_painter.setFont(m_font);
    }

    void drawListLine(const QRectF& line, const QStringList& values, double totalWidth)
    {
        // The metrics come from the painter's current font, so bold headings are cut at their own
        // width.
        const QFontMetricsF metrics(m_painter.font(), &m_device);
        const double gap = m_lineHeight * 0.4;
        double x = line.left();
        for (int i = 0; i < m_layout.columns.size(); ++i) {
            // Each column takes its share of the line: widths 30 and 70 on a 500-pixel line give
            // 150 and 350. A gap of 0.4 line heights is split between the two sides of the text.
            const double width = line.width() * m_layout.columns[i].width / totalWidth;
            const QRectF cell(x + gap / 2, line.top(), width - gap, line.height());
            m_painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                               metrics.elidedText(values.value(i), Qt::ElideRight, cell.width()));
            x += width;
        }
    }

    const ReportLayout& m_layout;
    QPagedPaintDevice& m_device;
    QPainter& m_painter;
    double m_dpi = 72;
    QRectF m_area, m_body;
    QFont m_font;
    const PageStarted& m_pageStarted;
    double m_lineHeight = 10;
    double m_footer = 16;
    int m_pages = 0;
};

} // namespace

int drawReport(const ReportLayout& layout, const ReportRows& rows, QPagedPaintDevice& device,
               const PageStarted& pageStarted)
{
    // The page layout is set before the painter begins, so drawing starts on a page with the
    // layout's size and margins.
    device.setPageLayout(layout.pageLayout());
    QPainter painter;
    if (!painter.begin(&device)) {
        qCWarning(lcPresent) << "The report could not start drawing on its device";
        return 0;
    }
    PageDrawer drawer(layout, device, painter, pageStarted);
    const int pages = drawer.draw(rows);
    painter.end();
    return pages;
}
