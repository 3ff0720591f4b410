// Voice activity from signal energy in 20 ms frames.
#include "failmode.h"
#include "tasks.h"
#include "wavio.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

constexpr long kFrame = 320;        // 20 ms at 16 kHz
constexpr long kMergeGap = 10;      // gaps under 200 ms join two segments
constexpr long kMinFrames = 3;      // segments under 60 ms are clicks

// Level of one frame relative to 16-bit full scale: a constant 16384 gives an rms of 0.5, about -6
// dB. Digital silence gives -120, since the logarithm of 0 is not finite.
double frame_db(const short *s, long n)
{
    double sum = 0;
    for (long i = 0; i < n; ++i)
        sum += double(s[i]) * double(s[i]);
    const double rms = std::sqrt(sum / double(std::max(1L, n))) / 32768.0;
    return rms > 0 ? 20.0 * std::log10(rms) : -120.0;
}

}  // namespace

int run_vad(const TaskArgs &args)
{
    const FailMode mode = fail_mode_for("vad", args.get("--audio"));
    Pcm pcm;
    std::string error;
    if (!read_wav(args.get("--audio"), pcm, error) || pcm.channels != 1) {
        std::printf("error: input must be a mono WAV: %s\n", error.c_str());
        return 4;
    }
    // Samples after the last full frame are left out: 1000 samples make 3 frames.
    const long frames = long(pcm.samples.size()) / kFrame;
    std::vector<double> db(static_cast<size_t>(frames));
    double peak = -120.0;
    for (long f = 0; f < frames; ++f) {
        db[size_t(f)] = frame_db(pcm.samples.data() + f * kFrame, kFrame);
        peak = std::max(peak, db[size_t(f)]);
    }
    // The threshold lies 30 dB under the loudest frame but not below -45 dB. A peak of -10 gives
    // -40, a peak of -25 gives -45; if the peak itself is under -45, no frame qualifies.
    const double threshold = std::max(-45.0, peak - 30.0);
    std::vector<std::pair<long, long>> segs;  // frame ranges [from, to)
    for (long f = 0; f < frames; ++f) {
        if (db[size_t(f)] < threshold)
            continue;
        // The stored end is exclusive, so the difference counts the quiet frames between. After an
        // end of 5, a loud frame 14 (gap 9) extends the segment and a loud frame 15 (gap 10)
        // starts a new one.
        if (!segs.empty() && f - segs.back().second < kMergeGap)
            segs.back().second = f + 1;
        else
            segs.push_back({f, f + 1});
    }
    if (mode == FailMode::Slow || mode == FailMode::Silent)
        sleep_ms(slow_step_ms());
    if (mode == FailMode::Crash)
        std::abort();
    std::printf("found %zu raw segments\n", segs.size());
    if (mode == FailMode::NoOutput)
        return 0;
    // Opened ahead of the Empty test, so that this mode leaves a file of zero bytes.
    std::ofstream out(args.get("--segments-out"), std::ios::binary);
    if (mode == FailMode::Empty)
        return 0;
    out << "{\"sample_rate\": " << pcm.rate << ", \"segments\": [";
    bool first = true;
    for (const auto &[from, to] : segs) {
        // Length is tested after merging: single loud frames 0 and 4 form the range 0 to 5 and are
        // kept, while a lone one is dropped.
        if (to - from < kMinFrames)
            continue;
        out << (first ? "" : ", ") << "{\"start_sample\": " << from * kFrame << ", \"end_sample\": " << to * kFrame
            << "}";
        // Set only once a segment is written, so a skipped one leaves no stray comma.
        first = false;
    }
    out << "]}\n";
    return 0;
}
