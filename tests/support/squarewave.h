#pragma once

#include <QByteArray>

// A WAV file: 16-bit mono PCM at 8000 Hz, a tenth of a second of a square
// wave, as the error sound is.
inline QByteArray SquareWaveWav()
{
    QByteArray samples;
    for (int i = 0; i < 800; ++i) {
        const qint16 v = (i / 10) % 2 ? 8000 : -8000;
        samples.append(reinterpret_cast<const char*>(&v), 2);
    }
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    QByteArray wav = "RIFF" + le32(quint32(36 + samples.size())) + "WAVEfmt " + le32(16);
    wav += QByteArray("\x01\x00\x01\x00", 4) + le32(8000) + le32(16000) +
           QByteArray("\x02\x00\x10\x00", 4) + "data" + le32(quint32(samples.size())) + samples;
    return wav;
}
