/*
 * Feeds camera frames to whatever listens to this FrameSource. start picks a camera by index,
 * builds the capture session and its video sink the first time, and attaches a new camera to them.
 * Each video frame the sink receives is converted to an image, kept as the current frame and
 * emitted. stop tears down only the camera, keeping the session and sink for the next start.
 */
#include "QtCameraSource.h"

#include "PicturesLog.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

QtCameraSource::QtCameraSource(QObject* parent) : FrameSource(parent) {}

void QtCameraSource::prepareSession()
{
    // The session and sink are built once and reused by later starts; only the camera is replaced.
    if (m_session)
        return;
    m_session = std::make_unique<QMediaCaptureSession>();
    m_sink = std::make_unique<QVideoSink>();
    m_session->setVideoSink(m_sink.get());
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        // A frame that converts to nothing still replaces the current frame, so currentFrame can
        // turn null, but no signal is sent for it.
        m_frame = frame.toImage();
        if (!m_frame.isNull())
            emit frameArrived(m_frame);
    });
}

QtCameraSource::~QtCameraSource()
{
    stop();
}

FrameSource::StartResult QtCameraSource::start(int device)
{
    // Any running camera is stopped first, so a second start switches cameras rather than adding
    // one.
    stop();
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    // Example: with two cameras, devices 0 and 1 go on; 2 or -1 answers NoDevice before any
    // session is built.
    if (device < 0 || device >= cameras.size()) {
        qCInfo(lcPictures) << "There is no camera number" << device
                           << "; cameras:" << cameras.size();
        return StartResult::NoDevice;
    }
    prepareSession();
    m_camera = std::make_unique<QCamera>(cameras[device]);
    connect(m_camera.get(), &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString& text) {
                qCWarning(lcPictures) << "The camera stopped:" << text;
                emit failed(text);
            });
    m_session->setCamera(m_camera.get());
    m_camera->start();
    if (m_camera->error() != QCamera::NoError) {
        qCWarning(lcPictures) << "The camera did not start:" << m_camera->errorString();
        stop();
        return StartResult::Failed;
    }
    m_name = cameras[device].description().left(80);
    return StartResult::Started;
}

void QtCameraSource::stop()
{
    if (!m_camera)
        return;
    m_camera->stop();
    // The session lets go of the camera before the camera is destroyed.
    m_session->setCamera(nullptr);
    m_camera.reset();
    m_frame = QImage();
}
