#pragma once

#include <QByteArray>

#include <vector>

namespace testsupport {

enum class WavSamples { Pcm8, Pcm16, Pcm24, Pcm32, Float32 };

// A RIFF WAVE file of interleaved samples in -1..1, written in the given sample format
// (integer PCM with format tag 1, 32-bit float with tag 3).
QByteArray wavBytes(const std::vector<double> &interleaved, int channels, int rate, WavSamples format);

}  // namespace testsupport
