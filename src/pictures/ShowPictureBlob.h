#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class Table;
struct PictureControl;

// A stored picture as an image: the bytes as JPEG, or else as a Windows or enhanced metafile
// drawn at `metafileSize` (empty: its own size). Null when they are neither.
QImage StoredPictureImage(const QByteArray& bytes, const QSize& metafileSize = {});

// Shows the current row's picture field in the control, metafiles stretched over it. An empty
// field, or one that holds no readable picture, hides the control.
void ShowPictureBlob(const Table& table, const QString& field, PictureControl& control);
