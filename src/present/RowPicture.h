#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The picture of the row being printed, written to the row picture file as a bitmap before
// the row is drawn. A contact without a picture, or one whose picture does not decode, leaves
// an empty file, so that no row ever prints the picture of the row before it. Answers the
// picture, null when there is none.
QImage PrepareRowPicture(const QByteArray& storedPicture, const QString& rowPictureFile);
