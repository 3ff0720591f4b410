#pragma once

#include <string>
#include <vector>

// Interleaved 16-bit PCM audio as the stand-in engine reads and writes it.
struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<short> samples;
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};

bool read_wav(const std::string &path, Pcm &out, std::string &error);
bool write_wav(const std::string &path, const Pcm &pcm, std::string &error);
