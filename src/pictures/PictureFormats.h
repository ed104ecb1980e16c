#pragma once

#include <QString>
#include <QStringList>

// How a picture file is decoded, chosen by its extension.
enum class PictureDecoding {
    Raster,     // a bitmap, or a format the image readers load by content
    Icon,       // an icon file, its standard image at its own size
    Metafile,   // a Windows or enhanced metafile, kept as it is and rendered for the icon
    Gif,        // every frame, stacked
    Executable, // every icon of a Windows program, side by side
    None        // not decodable
};

// The extension of a file name with its dot, upper-cased (".JPG"); empty when it has none.
QString PictureExtension(const QString& fileName);
// The decoding of an extension given as PictureExtension answers it.
PictureDecoding DecodingOf(const QString& extension);
// Whether ImportPicture takes files with this extension at all.
bool IsImportedExtension(const QString& extension);
// The extensions ImportPicture takes and can decode, in PictureExtension's form.
QStringList ReadPictureExtensions();
bool IsMetafileExtension(const QString& extension);
