// English recognition with pocketsphinx; word times in samples of the 16 kHz input.
#include "failmode.h"
#include "tasks.h"
#include "wavio.h"

#include <pocketsphinx.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The range is half-open: frames 10 to 19 are stored as start_sample 1600 and end_sample 3200.
struct Word {
    std::string text;
    long start_sample;
    long end_sample;
    double confidence;
};

// Fillers and silences are not words; "read(2)" is an alternate pronunciation of "read".
bool clean_word(std::string &w)
{
    // The first character decides, so markers such as "<sil>" or "[NOISE]" go as a whole. The
    // empty test comes first because w[0] is read next.
    if (w.empty() || w[0] == '<' || w[0] == '[')
        return false;
    const auto paren = w.find('(');
    if (paren != std::string::npos)
        w.erase(paren);
    // A text that begins with "(" has been erased completely and is dropped like a filler.
    return !w.empty();
}

// Puts a backslash before quotes and backslashes, which would otherwise end or alter the JSON
// string; other bytes, UTF-8 included, pass through unchanged.
std::string json_escape(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

// Feeds the recording to the decoder one second at a time, then reads back the text and the word
// segments. Returns 3 when the model file gives no directory, 4 for unsuitable audio, 5 when the
// recogniser does not load.
int run_asr(const TaskArgs &args)
{
    const FailMode mode = fail_mode_for("asr", args.get("--audio"));
    const auto model = read_model_file(args.get("--model"));
    const auto dir = model.count("pocketsphinx") ? model.at("pocketsphinx") : std::string();
    if (dir.empty()) {
        std::printf("error: model file names no recogniser\n");
        return 3;
    }
    Pcm pcm;
    std::string error;
    // The later conversion of frames to samples holds only at 16 kHz. The error text stays empty
    // when the file was readable but has the wrong rate or channel count.
    if (!read_wav(args.get("--audio"), pcm, error) || pcm.rate != 16000 || pcm.channels != 1) {
        std::printf("error: input must be a 16 kHz mono WAV: %s\n", error.c_str());
        return 4;
    }
    // The front end's default silence removal renumbers the frames it keeps, so segment frames stop
    // matching the audio (by more the longer the input): every frame is kept.
    cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", (dir + "/en-us").c_str(), "-lm",
                                   (dir + "/en-us.lm.bin").c_str(), "-dict", (dir + "/cmudict-en-us.dict").c_str(),
                                   "-remove_silence", "no", "-logfn", "/dev/null", nullptr);
    ps_decoder_t *ps = config ? ps_init(config) : nullptr;
    if (!ps) {
        std::printf("error: recogniser did not load from %s\n", dir.c_str());
        return 5;
    }
    const long chunk = 16000;
    // Rounds up: 40000 samples make 3 chunks. Empty audio still counts as one, so the progress
    // total is never 0.
    const long total = std::max(1L, long((pcm.samples.size() + chunk - 1) / chunk));
    ps_start_utt(ps);
    for (long i = 0; i < total; ++i) {
        const size_t from = size_t(i * chunk);
        // The inner min keeps the subtraction from wrapping below zero. For 40000 samples the
        // third chunk starts at 32000 and gets 8000.
        const size_t n = std::min(pcm.samples.size() - std::min(from, pcm.samples.size()), size_t(chunk));
        if (n)
            ps_process_raw(ps, pcm.samples.data() + from, n, FALSE, FALSE);
        if (mode == FailMode::Crash && i == total / 2)
            std::abort();
        if (mode == FailMode::Slow || mode == FailMode::Silent)
            sleep_ms(slow_step_ms());
        if (mode != FailMode::Silent)
            print_progress(i + 1, total);
    }
    // The utterance must be closed before the final hypothesis and its segments are read.
    ps_end_utt(ps);
    int32 score = 0;
    const char *hyp = ps_get_hyp(ps, &score);
    std::vector<Word> words;
    for (ps_seg_t *seg = ps_seg_iter(ps); seg; seg = ps_seg_next(seg)) {
        std::string w = ps_seg_word(seg);
        if (!clean_word(w))
            continue;
        int sf = 0, ef = 0;
        ps_seg_frames(seg, &sf, &ef);
        // The segment's probability is a logarithm in the decoder's own base; this turns it into a
        // plain value.
        const double conf = logmath_exp(ps_get_logmath(ps), ps_seg_prob(seg, nullptr, nullptr, nullptr));
        // 100 frames a second at 16 kHz: 160 samples a frame; the end frame is inclusive.
        words.push_back({w, long(sf) * 160, long(ef + 1) * 160, conf});
    }
    // Copied before ps_free, because the decoder owns the hypothesis string.
    const std::string text = hyp ? hyp : "";
    ps_free(ps);
    cmd_ln_free_r(config);
    std::printf("recognised %zu words\n", words.size());
    if (mode == FailMode::NoOutput)
        return 0;
    const bool empty = mode == FailMode::Empty;
    std::ofstream(args.get("--text-out"), std::ios::binary) << (empty ? "" : text);
    if (args.has("--words-out")) {
        std::ostringstream js;
        js << "[";
        for (size_t i = 0; i < words.size() && !empty; ++i) {
            js << (i ? ",\n " : "\n ") << "{\"word\": \"" << json_escape(words[i].text)
               << "\", \"start_sample\": " << words[i].start_sample << ", \"end_sample\": " << words[i].end_sample
               << ", \"confidence\": " << words[i].confidence << "}";
        }
        js << "\n]\n";
        std::ofstream(args.get("--words-out"), std::ios::binary) << (empty ? "" : js.str());
    }
    return 0;
}
