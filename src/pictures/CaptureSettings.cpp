/*
 * Derives the PCM wave format from the audio choices, indexing rates in THertz's order, and turns
 * frame rates into service intervals; a rate of zero or less gives 0.
 */
#include "CaptureSettings.h"

WaveFormat waveFormatOf(const TFormatoAudio& audio)
{
    static constexpr quint32 rates[] = {8000, 11025, 22050, 44100};
    WaveFormat format;
    format.channels = audio.Canales == TCanal::Mono ? 1 : 2;
    format.samplesPerSecond = rates[int(audio.Calidad)];
    format.bitsPerSample = audio.Bits == TBits::_8Bits ? 8 : 16;
    // Stereo 16-bit at 44100 gives a block of 4 and 176400 bytes a second.
    format.blockAlign = quint16(format.channels * format.bitsPerSample / 8);
    format.averageBytesPerSecond = format.samplesPerSecond * format.blockAlign;
    return format;
}

quint32 CaptureSettings::requestMicroSecPerFrame() const
{
    return FramesCaptura > 0 ? quint32(1000000 / FramesCaptura) : 0;
}

int CaptureSettings::previewRateMs() const
{
    return FramesPreview > 0 ? 1000 / FramesPreview : 0;
}
