#pragma once

#include "FrameSource.h"

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// The machine's cameras, through Qt Multimedia, which is loaded when a camera is first asked
// for rather than when the program starts.
class QtCameraSource : public FrameSource {
    Q_OBJECT
public:
    explicit QtCameraSource(QObject* parent = nullptr);
    ~QtCameraSource() override;

    StartResult start(int device) override;
    void stop() override;
    QString deviceName() const override { return m_name; }
    QImage currentFrame() const override { return m_frame; }

private:
    void prepareSession();

    // Declared so that the camera goes first, then the session, then the sink it feeds.
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    QString m_name;
    QImage m_frame;
};
