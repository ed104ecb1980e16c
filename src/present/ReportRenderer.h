#pragma once

#include <QImage>
#include <QStringList>
#include <functional>

struct ReportLayout;
class QPagedPaintDevice;

// One printed row: the caption or the list's values in column order, and its picture (null
// when it has none or the layout shows none).
struct ReportRow {
    QStringList values;
    QImage picture;
};

// Gives the next row to print; false when there is none left.
using ReportRows = std::function<bool(ReportRow&)>;

// Told the number of each page as it starts, from 1.
using PageStarted = std::function<void(int page)>;

// Draws the rows onto the device page after page, asking for each row only when there is
// room for it, so that no more than one row is held at a time. Answers the number of pages.
int drawReport(const ReportLayout& layout, const ReportRows& rows, QPagedPaintDevice& device,
               const PageStarted& pageStarted = {});
