/*
 * Drives a camera panel. A FrameSource delivers frames, and each arrival only replaces the pending
 * latest frame; a timer started on connect moves that frame into the shown one, raises OnFrame and
 * repaints. Connecting and disconnecting go through setActivo, which records the state in the
 * settings' Activo and reports Started or Ended through OnStatus. A start result other than
 * Started, or a source failure, is raised through OnError with id 0.
 */
#include "JLCVideo.h"

#include "QtCameraSource.h"
#include "UiLog.h"

#include <QPainter>

// With no source passed, the panel builds a QtCameraSource. The audio format comes from the
// settings' starting audio options, because m_settings is declared, and so built, before
// m_audioFormat.
TJLCVideo::TJLCVideo(QWidget* parent, std::unique_ptr<FrameSource> source)
    : QWidget(parent), m_source(source ? std::move(source) : std::make_unique<QtCameraSource>()),
      m_audioFormat(waveFormatOf(m_settings.OpcionesAudio))
{
    resize(260, 180);
    connect(m_source.get(), &FrameSource::frameArrived, this,
            [this](const QImage& frame) { m_latest = frame; });
    connect(&m_preview, &QTimer::timeout, this, &TJLCVideo::showLatestFrame);
    // A failure while running records the reason, raises it and then disconnects, which stops the
    // source, clears both frames and reports Ended.
    connect(m_source.get(), &FrameSource::failed, this, [this](const QString& reason) {
        m_lastError = reason;
        emit OnError(this, reason, 0);
        disconnectDevice();
    });
}

TJLCVideo::~TJLCVideo()
{
    if (m_settings.Activo)
        disconnectDevice();
}

void TJLCVideo::setActivo(bool active)
{
    // Asking for the state already held does nothing, so the source never gets a second start or
    // stop.
    if (active == m_settings.Activo)
        return;
    if (active)
        connectDevice();
    else
        disconnectDevice();
}

void TJLCVideo::setOpcionesAudio(const TFormatoAudio& audio)
{
    m_settings.OpcionesAudio = audio;
    m_audioFormat = waveFormatOf(audio);
}

void TJLCVideo::connectDevice()
{
    m_lastError.clear();
    switch (m_source->start(m_settings.Dispositivo)) {
    case FrameSource::StartResult::Started:
        break;
    case FrameSource::StartResult::NoDevice:
        m_lastError = CaptureTexts::DriverRefused;
        break;
    case FrameSource::StartResult::Failed:
        m_lastError = CaptureTexts::VideoFailed;
        break;
    }
    // On any failure Activo stays false, the timer is not started and the driver description keeps
    // its old text.
    if (!m_lastError.isEmpty()) {
        qCInfo(lcUi) << "The camera could not be connected:" << m_lastError;
        emit OnError(this, m_lastError, 0);
        return;
    }
    m_settings.Activo = true;
    // The interval is kept at 1 ms or more even when the settings give zero or less.
    m_preview.start(std::max(1, m_settings.previewRateMs()));
    m_driverDescription = m_source->deviceName().left(80);
    m_audioFormat = waveFormatOf(m_settings.OpcionesAudio);
    reportStatus(CaptureStatus::Started);
}

void TJLCVideo::disconnectDevice()
{
    m_source->stop();
    m_preview.stop();
    m_settings.Activo = false;
    m_frame = QImage();
    m_latest = QImage();
    reportStatus(CaptureStatus::Ended);
    update();
}

void TJLCVideo::reportStatus(int status)
{
    // Only Started sets captureRunning; every other status clears it.
    m_captureRunning = status == CaptureStatus::Started;
    emit OnStatus(this, QString(), status);
}

void TJLCVideo::showLatestFrame()
{
    // Skipping when nothing new has arrived means each frame is emitted and painted at most once.
    if (m_latest.isNull())
        return;
    m_frame = m_latest;
    m_latest = QImage();
    emit OnFrame(this, m_frame);
    update();
}

bool TJLCVideo::TakeStill()
{
    if (!m_settings.Activo)
        return false;
    // The still is taken from the source's current frame, not from the one last shown.
    const QImage frame = m_source->currentFrame();
    if (frame.isNull())
        return false;
    if (!frame.save(m_settings.FicheroImagen, "BMP")) {
        qCWarning(lcUi) << "The still picture could not be written to" << m_settings.FicheroImagen;
        return false;
    }
    return true;
}

void TJLCVideo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    if (!m_settings.EscalaPreview) {
        painter.drawImage(0, 0, m_frame);
        return;
    }
    // For example, a 640×480 frame in a 260×180 panel scales to 240×180 and is drawn at (10, 0).
    const QImage scaled = m_frame.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
}
