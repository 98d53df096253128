#pragma once

#include <QByteArray>

namespace peers {

// Silent MPEG-1 Layer III audio made by hand: no encoder is needed because a frame whose side
// information and main data are all zero decodes as silence. 64 kbps, 44100 Hz, mono.
namespace mp3 {

constexpr int sampleRate = 44100;
constexpr int samplesPerFrame = 1152;
constexpr int frameBytes = 208; // 144 * 64000 / 44100, no padding

// Number of audio frames needed for at least `seconds` of sound (at least one).
int frameCountFor(double seconds);

// A complete file: one "Info" frame telling the frame count (so players know the exact length
// without scanning) followed by frameCountFor(seconds) silent audio frames.
QByteArray silence(double seconds);

} // namespace mp3
} // namespace peers
