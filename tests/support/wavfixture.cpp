#include "support/wavfixture.h"


#include <cmath>
#include <cstring>

namespace testsupport {
namespace {

void put(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

int widthOf(WavSamples format)
{
    switch (format) {
    case WavSamples::Pcm8: return 1;
    case WavSamples::Pcm16: return 2;
    case WavSamples::Pcm24: return 3;
    default: return 4;
    }
}

}  // namespace

QByteArray wavBytes(const std::vector<double> &interleaved, int channels, int rate, WavSamples format)
{
    const int width = widthOf(format);
    QByteArray data;
    for (const double s : interleaved) {
        switch (format) {
        case WavSamples::Pcm8: put(data, quint32(std::lround(s * 127) + 128), 1); break;
        case WavSamples::Pcm16: put(data, quint32(qint32(std::lround(s * 32767))), 2); break;
        case WavSamples::Pcm24: put(data, quint32(qint32(std::lround(s * 8388607))), 3); break;
        case WavSamples::Pcm32: put(data, quint32(qint32(std::llround(s * 2147483647.0))), 4); break;
        case WavSamples::Float32: {
            const float f = float(s);
            quint32 bits;
            std::memcpy(&bits, &f, 4);
            put(data, bits, 4);
            break;
        }
        }
    }
    if (data.size() % 2)
        data.append('\0');  // chunks are padded to an even size
    QByteArray wav("RIFF");
    put(wav, quint32(36 + data.size()), 4);
    wav.append("WAVEfmt ");
    put(wav, 16, 4);
    put(wav, format == WavSamples::Float32 ? 3 : 1, 2);
    put(wav, quint32(channels), 2);
    put(wav, quint32(rate), 4);
    put(wav, quint32(rate * channels * width), 4);
    put(wav, quint32(channels * width), 2);
    put(wav, quint32(width * 8), 2);
    wav.append("data");
    put(wav, quint32(interleaved.size() * size_t(width)), 4);
    wav.append(data);
    return wav;
}

}  // namespace testsupport
