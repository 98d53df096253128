#include "silentmp3.h"

#include <QtEndian>
#include <cmath>

namespace peers::mp3 {

namespace {

// Sync, MPEG-1, Layer III, no CRC | 64 kbps, 44100 Hz, no padding | mono, original.
constexpr unsigned char header[4] = {0xFF, 0xFB, 0x50, 0xC4};
constexpr int sideInfoBytes = 17; // MPEG-1 mono

QByteArray silentFrame() {
    QByteArray frame(frameBytes, '\0');
    memcpy(frame.data(), header, sizeof header);
    return frame;
}

} // namespace

int frameCountFor(double seconds) {
    if (!(seconds > 0))
        return 1;
    // A small tolerance so that an exact multiple of a frame does not gain one from rounding.
    const double frames = seconds * sampleRate / samplesPerFrame - 1e-9;
    return std::max(1, int(std::ceil(frames)));
}

QByteArray silence(double seconds) {
    const int frames = frameCountFor(seconds);
    const QByteArray frame = silentFrame();

    // The Info tag sits where the main data of the first frame would be; decoders recognise
    // it and skip the frame, so it adds no sound.
    QByteArray info = frame;
    char *tag = info.data() + sizeof header + sideInfoBytes;
    memcpy(tag, "Info", 4);
    qToBigEndian<quint32>(0x3, tag + 4); // frame count and byte count present
    qToBigEndian<quint32>(quint32(frames), tag + 8);
    qToBigEndian<quint32>(quint32((frames + 1) * frameBytes), tag + 12);

    QByteArray out;
    out.reserve((frames + 1) * frameBytes);
    out += info;
    for (int i = 0; i < frames; ++i)
        out += frame;
    return out;
}

} // namespace peers::mp3
