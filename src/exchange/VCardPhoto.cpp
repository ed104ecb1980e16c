#include "VCardPhoto.h"

#include "ExchangeLog.h"
#include "PictureFormats.h"
#include "PictureImport.h"
#include "TranslateText.h"
#include "VCardReader.h"

namespace {

struct PhotoBytes {
    QByteArray bytes;
    QString kind; // "jpeg", "png", ... as the card names it; empty when it does not
    bool tooLarge = false;
};

// Base64 grows its bytes by a third; what it holds is known before decoding it.
bool base64TooLarge(qsizetype encodedSize)
{
    return encodedSize / 4 * 3 > MaximumVCardPhotoBytes;
}

std::optional<PhotoBytes> photoBytes(const VCardProperty& photo)
{
    PhotoBytes found;
    if (!photo.binary.isEmpty()) {
        found.bytes = photo.binary;
        found.kind = photo.parameter(QStringLiteral("TYPE"));
        found.tooLarge = found.bytes.size() > MaximumVCardPhotoBytes;
        return found;
    }
    // "data:image/jpeg;base64,...": the media type, then the contents.
    const QString value = photo.value.trimmed();
    if (!value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return std::nullopt; // an address of a picture elsewhere, which is not fetched
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const QString header = value.mid(5, comma - 5);
    if (!header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return std::nullopt;
    found.kind = header.section(QLatin1Char(';'), 0, 0).section(QLatin1Char('/'), 1);
    const qsizetype encoded = value.size() - comma - 1;
    if (base64TooLarge(encoded)) {
        found.tooLarge = true;
        return found;
    }
    found.bytes = QByteArray::fromBase64(value.mid(comma + 1).toLatin1());
    return found;
}

// The extension the picture import decodes the bytes by. Only pictures: a card never makes
// the import read a metafile or a program.
QString extensionOf(const PhotoBytes& photo)
{
    const QString kind = photo.kind.toUpper();
    if (kind == QLatin1String("PNG"))
        return QStringLiteral(".PNG");
    if (kind == QLatin1String("GIF"))
        return QStringLiteral(".GIF");
    if (kind == QLatin1String("BMP"))
        return QStringLiteral(".BMP");
    if (kind == QLatin1String("TIFF") || kind == QLatin1String("TIF"))
        return QStringLiteral(".TIF");
    if (photo.bytes.startsWith("\x89PNG"))
        return QStringLiteral(".PNG");
    if (photo.bytes.startsWith("GIF8"))
        return QStringLiteral(".GIF");
    if (photo.bytes.startsWith("BM"))
        return QStringLiteral(".BMP");
    return QStringLiteral(".JPG"); // and a raster picture of any kind, read by its contents
}

} // namespace

VCardPhotoOutcome TakeVCardPhoto(const VCard& card, Contact& contact)
{
    for (const VCardProperty* photo : card.all(QStringLiteral("PHOTO"))) {
        const std::optional<PhotoBytes> found = photoBytes(*photo);
        if (!found)
            continue;
        if (found->tooLarge)
            return VCardPhotoOutcome::TooLarge;
        const QString extension = extensionOf(*found);
        const ResolvedPicture source{QStringLiteral("photo") + extension, {}, extension,
                                     found->bytes};
        const PreparedPicture prepared = PrepareContactPicture(source, QImage(), MaxPictureSize);
        if (!prepared.decoded || prepared.isEmpty())
            return VCardPhotoOutcome::NotPicture;
        contact.picture = prepared.stored;
        contact.icon = prepared.icon;
        contact.pictureExtension = extension;
        contact.extraInt1 = 0;
        contact.extraInt2 = 0;
        return VCardPhotoOutcome::Taken;
    }
    return VCardPhotoOutcome::None;
}

QString VCardPhotoProblem(VCardPhotoOutcome outcome, const QString& cardName)
{
    switch (outcome) {
    case VCardPhotoOutcome::TooLarge:
        return cardName + QStringLiteral(": ") +
               TranslateText(QStringLiteral("the picture is too large and was left out."));
    case VCardPhotoOutcome::NotPicture:
        return cardName + QStringLiteral(": ") +
               TranslateText(QStringLiteral("the picture cannot be read and was left out."));
    case VCardPhotoOutcome::None:
    case VCardPhotoOutcome::Taken:
        break;
    }
    return {};
}
