#pragma once

#include <QString>
#include <QtGlobal>

// The audio format of a capture with sound.
enum class TCanal { Estereo, Mono };
enum class THertz { _8kHz, _11025kHz, _22050kHz, _44100kHz };
enum class TBits { _8Bits, _16Bits };

struct TFormatoAudio {
    TCanal Canales = TCanal::Mono;
    THertz Calidad = THertz::_8kHz;
    TBits Bits = TBits::_8Bits;
    bool operator==(const TFormatoAudio&) const = default;
};

// The PCM wave format an audio format stands for, with the values derived from it.
struct WaveFormat {
    quint16 formatTag = 1; // PCM
    quint16 channels = 1;
    quint32 samplesPerSecond = 8000;
    quint32 averageBytesPerSecond = 8000;
    quint16 blockAlign = 1;
    quint16 bitsPerSample = 8;
    quint16 extraSize = 0;
    bool operator==(const WaveFormat&) const = default;
};
WaveFormat waveFormatOf(const TFormatoAudio& audio);

// The settings of the capture component, with their defaults, and the values the capture
// service is given for them.
struct CaptureSettings {
    bool Activo = false;
    QString FicheroVideo = QStringLiteral("Video.avi");
    QString FicheroImagen = QStringLiteral("Imagen.bmp");
    bool Overlay = true;
    int FramesPreview = 15;
    int FramesCaptura = 15;
    bool CapturaConAudio = false;
    bool HiloAparte = true;
    bool EscalaPreview = true;
    bool TiempoActivado = false;
    quint16 Segundos = 0;
    int Dispositivo = 0;
    TFormatoAudio OpcionesAudio;

    // Microseconds asked for each captured frame: 1000000 div FramesCaptura.
    quint32 requestMicroSecPerFrame() const;
    // Milliseconds between preview frames: 1000 div FramesPreview.
    int previewRateMs() const;
};

// The component's texts, in the language it was written in.
namespace CaptureTexts {
inline const QString NoDriver = QStringLiteral("No hay driver");
inline const QString DriverRefused =
    QStringLiteral("No se ha podido conectar el driver. Pruebe a resetear el equipo");
inline const QString VideoFailed = QStringLiteral("No se ha podido conectar el video");
} // namespace CaptureTexts

// The capture status codes the component reports: capture started and ended.
namespace CaptureStatus {
constexpr int Started = 300;
constexpr int Ended = 301;
} // namespace CaptureStatus
