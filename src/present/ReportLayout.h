#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <optional>

// The six layouts of the Print page, each kept in a file of its own beside the program.
enum class ReportKind { Photos4x7, Photos2x3, Photos2x2, Photos1x1, ListPortrait, ListLandscape };

QString reportFileName(ReportKind kind);
// Where the layout file is read from: the program's directory, or else the files shipped with
// an installed program (see ProgramDirectory).
QString reportLayoutPath(const QString& fileName, const QString& executableDirectory);

// One report layout: the page, and either a sheet of pictures with a field under each, or a
// list with one line per contact. Stored as a JSON document of our own:
//
//   { "format": "Veltrano report layout", "version": 1, "title": "Contacts",
//     "page": { "size": "A4", "orientation": "portrait", "margins": [12, 12, 12, 12] },
//     "body": { "kind": "photos", "across": 4, "down": 7, "caption": "Name", "points": 8 } }
//
//   "body": { "kind": "list", "points": 8,
//             "columns": [ { "field": "Name", "title": "Name", "width": 30 }, ... ] }
//
// Margins are millimetres (left, top, right, bottom); column widths are shares of the line.
// Fields are those of the contacts table.
struct ReportLayout {
    enum class Body { Photos, List };
    struct Column {
        QString field;
        QString title;
        double width = 1;
    };

    QString title;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{12, 12, 12, 12}; // millimetres
    Body body = Body::Photos;
    int across = 1;
    int down = 1;
    QString caption; // the field under each picture
    double points = 8;
    QList<Column> columns;

    QPageLayout pageLayout() const;
    bool showsPictures() const { return body == Body::Photos; }
};

struct ReportLayoutLoad {
    std::optional<ReportLayout> layout;
    QString error; // translated, naming the file; empty when the layout loaded
};

// Reads a layout file; `knownFields` are the fields a layout may name.
ReportLayoutLoad loadReportLayout(const QString& path, const QStringList& knownFields);
