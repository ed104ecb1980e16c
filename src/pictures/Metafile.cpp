#include "Metafile.h"

#include <QBuffer>
#include <QMutex>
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
        if (!m_ok || size.isEmpty())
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

} // namespace

QSize MetafileSize(const QByteArray& metafile)
{
    QMutexLocker locker(&playerLock());
    return Player(metafile).size();
}

QImage RenderMetafile(const QByteArray& metafile, const QSize& size)
{
    QByteArray png;
    {
        QMutexLocker locker(&playerLock());
        png = Player(metafile).png(size);
    }
    return QImage::fromData(png, "png");
}
