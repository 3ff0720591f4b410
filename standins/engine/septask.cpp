// Separation by a mid/side split: the centre is the voice, the side the background.
#include "failmode.h"
#include "tasks.h"

#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The output is stereo whatever the input has, because run_sep writes two samples per frame.
// Returns null when the file cannot be opened.
SNDFILE *open_out(const std::string &path, int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    return sf_open(path.c_str(), SFM_WRITE, &info);
}

short clip(int v)
{
    return short(std::max(-32768, std::min(32767, v)));
}

}  // namespace

// Splits the input block by block into vocals.wav and instrumental.wav in the output directory.
// Returns 4 when the input cannot be opened and 5 when an output cannot.
int run_sep(const TaskArgs &args)
{
    const FailMode mode = fail_mode_for("sep", args.get("--audio"));
    SF_INFO info{};
    SNDFILE *in = sf_open(args.get("--audio").c_str(), SFM_READ, &info);
    if (!in) {
        std::printf("error: cannot read %s\n", args.get("--audio").c_str());
        return 4;
    }
    const std::string dir = args.get("--out-dir");
    const std::string vocals = dir + "/vocals.wav";
    const std::string instrumental = dir + "/instrumental.wav";
    // These files have zero bytes, without even a WAV header, so they are made without libsndfile.
    if (mode == FailMode::Empty) {
        std::fclose(std::fopen(vocals.c_str(), "wb"));
        std::fclose(std::fopen(instrumental.c_str(), "wb"));
        sf_close(in);
        return 0;
    }
    SNDFILE *voice = mode == FailMode::NoOutput ? nullptr : open_out(vocals, info.samplerate);
    SNDFILE *back = mode == FailMode::NoOutput ? nullptr : open_out(instrumental, info.samplerate);
    if (mode != FailMode::NoOutput && (!voice || !back)) {
        std::printf("error: cannot write into %s\n", dir.c_str());
        return 5;
    }
    // One block is one second of frames, and a started second counts in full: 2.5 s give a total
    // of 3.
    const sf_count_t block = info.samplerate;
    const long total = std::max(1L, long((info.frames + block - 1) / block));
    std::vector<short> buf(size_t(block) * size_t(info.channels));
    std::vector<short> mid(size_t(block) * 2), side(size_t(block) * 2);
    long done = 0;
    sf_count_t got;
    while ((got = sf_readf_short(in, buf.data(), block)) > 0) {
        for (sf_count_t f = 0; f < got; ++f) {
            const int l = buf[size_t(f * info.channels)];
            // Mono input uses its one channel twice, so the mid equals the input and the side is
            // silent. Channels beyond the second are ignored.
            const int r = info.channels > 1 ? buf[size_t(f * info.channels + 1)] : l;
            const short m = clip((l + r) / 2);
            const short s = clip((l - r) / 2);
            mid[size_t(2 * f)] = mid[size_t(2 * f + 1)] = m;
            // The side goes out in opposite phase: left 1000 and right 600 give mid 800 and side
            // 200 and -200, so adding the two files restores both channels.
            side[size_t(2 * f)] = s;
            side[size_t(2 * f + 1)] = clip(-s);
        }
        if (voice) {
            sf_writef_short(voice, mid.data(), got);
            sf_writef_short(back, side.data(), got);
        }
        // The first block has been handed to libsndfile by now, but neither output has been
        // closed.
        if (mode == FailMode::Crash)
            std::abort();
        if (mode == FailMode::Slow || mode == FailMode::Silent)
            sleep_ms(slow_step_ms());
        if (mode != FailMode::Silent)
            print_progress(++done, total);
        // Leaves after one block; the closing calls below still run, so the shortened files are
        // complete WAVs.
        if (mode == FailMode::Short)
            break;
    }
    sf_close(in);
    if (voice) {
        sf_close(voice);
        sf_close(back);
    }
    std::printf("separated %ld blocks\n", done);
    return 0;
}
