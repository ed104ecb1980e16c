#include "Metafile.h"

#include "PicturesLog.h"

#include <QBuffer>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdlib>
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace {

// libwmf keeps font state shared between its players; one metafile is played at a time.
QMutex& playerLock()
{
    static QMutex lock;
    return lock;
}

int appendToBuffer(void* context, char* data, int length)
{
    static_cast<QByteArray*>(context)->append(data, length);
    return length;
}

// A metafile player over a copy of the bytes, to read the size or draw the picture as PNG.
class Player {
public:
    explicit Player(const QByteArray& metafile) : m_bytes(metafile)
    {
        wmfAPI_Options options{};
        options.function = wmf_gd_function;
        const unsigned long flags =
            WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (wmf_api_create(&m_api, flags, &options) != wmf_E_None) {
            m_api = nullptr;
            return;
        }
        m_ok = wmf_mem_open(m_api, reinterpret_cast<unsigned char*>(m_bytes.data()),
                            long(m_bytes.size())) == wmf_E_None &&
               wmf_scan(m_api, 0, &m_box) == wmf_E_None;
    }
    ~Player()
    {
        if (m_api)
            wmf_api_destroy(m_api);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    QSize size()
    {
        unsigned int width = 0;
        unsigned int height = 0;
        if (!m_ok || wmf_display_size(m_api, &width, &height, 96, 96) != wmf_E_None)
            return {};
        return QSize(int(width), int(height));
    }

    QByteArray png(const QSize& size)
    {
        if (!m_ok)
            return {};
        QByteArray png;
        wmf_gd_t* device = WMF_GD_GetData(m_api);
        device->type = wmf_gd_png;
        device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
        device->sink.context = &png;
        device->sink.function = appendToBuffer;
        device->width = unsigned(size.width());
        device->height = unsigned(size.height());
        device->bbox = m_box;
        return wmf_play(m_api, 0, &m_box) == wmf_E_None ? png : QByteArray();
    }

private:
    QByteArray m_bytes;
    wmfAPI* m_api = nullptr;
    wmfD_Rect m_box{};
    bool m_ok = false;
};

QSize windowsMetafileSize(const QByteArray& metafile)
{
    QMutexLocker locker(&playerLock());
    return Player(metafile).size();
}

QImage renderWindowsMetafile(const QByteArray& metafile, const QSize& size)
{
    QByteArray png;
    {
        QMutexLocker locker(&playerLock());
        png = Player(metafile).png(size);
    }
    return QImage::fromData(png, "png");
}

// Enhanced metafiles: a chain of records, each starting with its type and its size in bytes,
// from the header record to the end-of-file record.
constexpr quint32 EmrHeader = 1;
constexpr quint32 EmrEof = 14;
constexpr quint32 EnhancedMetafileSignature = 0x464D4520; // " EMF"
constexpr qsizetype EnhancedHeaderSize = 88;
constexpr double MillimetresPerInch = 25.4;

quint32 u32At(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

qint32 s32At(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

bool isEnhancedMetafile(const QByteArray& bytes)
{
    return bytes.size() >= EnhancedHeaderSize && u32At(bytes, 0) == EmrHeader &&
           u32At(bytes, 40) == EnhancedMetafileSignature;
}

// Whether the header is followed by whole records up to the end-of-file record: libemf2svg
// reads each record where the one before it says, without looking for the end of the bytes.
bool reachesItsEnd(const QByteArray& bytes)
{
    qsizetype at = 0;
    while (bytes.size() - at >= 8) {
        const quint32 size = u32At(bytes, at + 4);
        if (size < 8 || size % 4 != 0 || size > quint64(bytes.size() - at))
            return false;
        if (u32At(bytes, at) == EmrEof)
            return true;
        at += size;
    }
    return false;
}

// What the header says of the picture's place, in the pixels of the device it was recorded on.
struct EnhancedPlacement {
    // Around what is drawn: the part libemf2svg converts, one SVG unit to the pixel, its
    // top left corner at the origin. Empty when the metafile cannot be drawn.
    QRectF bounds;
    // The picture's extent, which may leave a margin around the bounds; null when the header
    // gives none, or gives no device size to measure it in.
    QRectF frame;
    // The frame's size in millimetres; empty when the header gives none.
    QSizeF frameMillimetres;
    // The device's resolution; empty when the header leaves it out.
    QSizeF pixelsPerMillimetre;
};

EnhancedPlacement enhancedPlacement(const QByteArray& bytes)
{
    if (!reachesItsEnd(bytes)) {
        qCWarning(lcPictures) << "An enhanced metafile of" << bytes.size()
                              << "bytes breaks off before its end-of-file record; it is not read";
        return {};
    }
    const auto rectAt = [&](qsizetype at) {
        return QRectF(QPointF(s32At(bytes, at), s32At(bytes, at + 4)),
                      QPointF(s32At(bytes, at + 8), s32At(bytes, at + 12)));
    };
    EnhancedPlacement placement;
    placement.bounds = rectAt(8);
    if (placement.bounds.isEmpty()) {
        qCWarning(lcPictures) << "An enhanced metafile of" << bytes.size()
                              << "bytes draws nothing within its bounds; it is not read";
        return {};
    }
    const QRectF frame = rectAt(24); // hundredths of a millimetre
    placement.frameMillimetres = frame.size() / 100;
    const QSizeF devicePixels(s32At(bytes, 72), s32At(bytes, 76));
    const QSizeF deviceMillimetres(s32At(bytes, 80), s32At(bytes, 84));
    if (devicePixels.isEmpty() || deviceMillimetres.isEmpty())
        return placement;
    const double xScale = devicePixels.width() / deviceMillimetres.width();
    const double yScale = devicePixels.height() / deviceMillimetres.height();
    placement.pixelsPerMillimetre = QSizeF(xScale, yScale);
    if (!frame.isEmpty())
        placement.frame = QRectF(frame.left() / 100 * xScale, frame.top() / 100 * yScale,
                                 frame.width() / 100 * xScale, frame.height() / 100 * yScale);
    return placement;
}

// The frame's size at 96 dpi; without a frame, the bounds' size.
QSize enhancedMetafileSize(const QByteArray& bytes)
{
    const EnhancedPlacement placement = enhancedPlacement(bytes);
    QSizeF millimetres = placement.frameMillimetres;
    if (millimetres.isEmpty() && !placement.pixelsPerMillimetre.isEmpty()) {
        const QSizeF pixels = placement.bounds.size() + QSizeF(1, 1); // both edges are inside
        millimetres = QSizeF(pixels.width() / placement.pixelsPerMillimetre.width(),
                             pixels.height() / placement.pixelsPerMillimetre.height());
    }
    if (millimetres.isEmpty())
        return {};
    const QSizeF pixels = millimetres / MillimetresPerInch * 96;
    return QSize(qRound(pixels.width()), qRound(pixels.height())).expandedTo(QSize(1, 1));
}

// libemf2svg makes no promise about threads; one metafile is converted at a time.
QMutex& converterLock()
{
    static QMutex lock;
    return lock;
}

// The metafile's bounds as an SVG document; empty when libemf2svg turns the metafile down.
// EMF+ records are passed over: a metafile that carries them alongside plain records draws the
// same picture with the plain ones.
QByteArray enhancedMetafileSvg(const QByteArray& metafile)
{
    QByteArray contents = metafile; // libemf2svg wants writable contents
    generatorOptions options{};     // no image size: one SVG unit to the device pixel
    options.svgDelimiter = true;
    char* out = nullptr;
    size_t outLength = 0;
    QMutexLocker locker(&converterLock());
    const bool converted =
        emf2svg(contents.data(), size_t(contents.size()), &out, &outLength, &options) != 0;
    locker.unlock();
    const QByteArray svg = converted ? QByteArray(out, qsizetype(outLength)) : QByteArray();
    std::free(out);
    return svg;
}

// The frame is stretched over the image and the converted bounds drawn where they lie in it;
// without a frame, the bounds cover the image.
QImage renderEnhancedMetafile(const QByteArray& metafile, const QSize& size)
{
    const EnhancedPlacement placement = enhancedPlacement(metafile);
    if (placement.bounds.isEmpty())
        return {};
    QSvgRenderer renderer(enhancedMetafileSvg(metafile));
    if (!renderer.isValid()) {
        qCWarning(lcPictures) << "An enhanced metafile of" << metafile.size()
                              << "bytes could not be converted for drawing";
        return {};
    }
    const QRectF picture = placement.frame.isNull() ? placement.bounds : placement.frame;
    const double xScale = size.width() / picture.width();
    const double yScale = size.height() / picture.height();
    const QRectF drawn((placement.bounds.left() - picture.left()) * xScale,
                       (placement.bounds.top() - picture.top()) * yScale,
                       placement.bounds.width() * xScale, placement.bounds.height() * yScale);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, drawn);
    return image;
}

} // namespace

QSize MetafileSize(const QByteArray& metafile)
{
    return isEnhancedMetafile(metafile) ? enhancedMetafileSize(metafile)
                                        : windowsMetafileSize(metafile);
}

QImage RenderMetafile(const QByteArray& metafile, const QSize& size)
{
    if (size.isEmpty())
        return {};
    return isEnhancedMetafile(metafile) ? renderEnhancedMetafile(metafile, size)
                                        : renderWindowsMetafile(metafile, size);
}
