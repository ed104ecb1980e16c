#pragma once

#include "FrameSource.h"

#include <QMediaCaptureSession>
#include <QVideoSink>
#include <memory>

class QCamera;

// The machine's cameras, through Qt Multimedia.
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
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    std::unique_ptr<QCamera> m_camera;
    QString m_name;
    QImage m_frame;
};
