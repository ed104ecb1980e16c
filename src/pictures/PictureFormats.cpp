/*
 * Maps file names to upper-cased extensions and extensions to a decoding kind. It also keeps the
 * set of extensions the import accepts. ReadPictureExtensions is that set filtered by DecodingOf,
 * so accepted but undecodable extensions drop out.
 */
#include "PictureFormats.h"

#include <QStringList>

// Only '/' counts as a separator. "shots.v2/photo" gives an empty extension because its last dot
// falls before the slash, while "a/b.jpg" gives ".JPG".
QString PictureExtension(const QString& fileName)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < slash)
        return {};
    return fileName.mid(dot).toUpper();
}

PictureDecoding DecodingOf(const QString& extension)
{
    // Matching is case-sensitive and includes the dot, so callers pass the upper-cased form that
    // PictureExtension returns.
    static const QStringList raster = {".BMP", ".JPG", ".JPEG", ".TIF", ".PNG", ".PCX",
                                       ".DCX", ".EPS", ".PPM",  ".PGM", ".PBM"};
    if (raster.contains(extension))
        return PictureDecoding::Raster;
    if (extension == QLatin1String(".ICO"))
        return PictureDecoding::Icon;
    if (IsMetafileExtension(extension))
        return PictureDecoding::Metafile;
    if (extension == QLatin1String(".GIF"))
        return PictureDecoding::Gif;
    if (extension == QLatin1String(".EXE"))
        return PictureDecoding::Executable;
    return PictureDecoding::None; // ".XPM" among them: accepted, but always counted invalid
}

namespace {

const QStringList& importedExtensions()
{
    // This list holds the extensions the import takes, including ".XPM", which has no decoding.
    static const QStringList imported = {".BMP", ".ICO", ".GIF", ".WMF", ".EMF", ".JPEG",
                                         ".JPG", ".PNG", ".XPM", ".EXE", ".TIF"};
    return imported;
}

} // namespace

bool IsImportedExtension(const QString& extension)
{
    return importedExtensions().contains(extension);
}

QStringList ReadPictureExtensions()
{
    // The accepted list is kept in order with ".XPM" removed, leaving ten extensions from ".BMP"
    // to ".TIF".
    QStringList read;
    for (const QString& extension : importedExtensions())
        if (DecodingOf(extension) != PictureDecoding::None)
            read << extension;
    return read;
}

bool IsMetafileExtension(const QString& extension)
{
    return extension == QLatin1String(".WMF") || extension == QLatin1String(".EMF");
}
