#pragma once

#include "CaptureSettings.h"
#include "FrameSource.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

// The capture component: a panel that shows a camera's live picture and writes a still of it
// to a bitmap file. Its settings keep the names and defaults of the capture component the
// program has always had; connecting follows `Activo`. However fast the camera delivers, the
// panel shows at most `FramesPreview` frames a second, each the latest.
class TJLCVideo : public QWidget {
    Q_OBJECT
public:
    // Without a source of its own the component uses the machine's cameras.
    explicit TJLCVideo(QWidget* parent = nullptr, std::unique_ptr<FrameSource> source = {});
    ~TJLCVideo() override;

    // Connects (true) or disconnects (false). When connecting fails `Activo` stays false,
    // `lastError()` says why and OnError is raised.
    void setActivo(bool active);
    bool Activo() const { return m_settings.Activo; }
    // Every other setting; changing them while connected takes effect at the next connect.
    CaptureSettings& settings() { return m_settings; }
    const CaptureSettings& settings() const { return m_settings; }
    void setOpcionesAudio(const TFormatoAudio& audio);
    // The audio format a capture with sound would use.
    WaveFormat audioFormat() const { return m_audioFormat; }

    // "No hay driver" until a device connects, then its name (at most 80 characters).
    QString driverDescription() const { return m_driverDescription; }
    bool captureRunning() const { return m_captureRunning; }
    QString lastError() const { return m_lastError; }
    // Writes the live picture's current frame to `FicheroImagen` as a bitmap. Nothing happens
    // while disconnected or before the first frame; answers whether the file was written.
    bool TakeStill();

signals:
    void OnStatus(TJLCVideo* sender, const QString& text, int id);
    void OnError(TJLCVideo* sender, const QString& text, int id);
    void OnFrame(TJLCVideo* sender, const QImage& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void connectDevice();
    void disconnectDevice();
    void reportStatus(int status);
    // Shows the latest frame, FramesPreview times a second at most.
    void showLatestFrame();

    std::unique_ptr<FrameSource> m_source;
    CaptureSettings m_settings;
    WaveFormat m_audioFormat;
    QString m_driverDescription = CaptureTexts::NoDriver;
    QString m_lastError;
    QImage m_frame;   // shown
    QImage m_latest;  // arrived since, not shown yet
    QTimer m_preview; // the preview rate
    bool m_captureRunning = false;
};
