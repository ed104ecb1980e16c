#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// Where the capture component's live picture comes from: a camera of the machine, or a
// stand-in that tests drive.
class FrameSource : public QObject {
    Q_OBJECT
public:
    enum class StartResult { Started, NoDevice, Failed };

    using QObject::QObject;
    // Connects the device with this index and starts its live picture.
    virtual StartResult start(int device) = 0;
    virtual void stop() = 0;
    // The device's name once started.
    virtual QString deviceName() const = 0;
    // The latest frame; null before the first.
    virtual QImage currentFrame() const = 0;

signals:
    void frameArrived(const QImage& frame);
    // The device stopped on its own (unplugged, taken by another program).
    void failed(const QString& reason);
};
