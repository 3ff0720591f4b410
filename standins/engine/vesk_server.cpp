// Stand-in for the engine's speech server: /health and /v1/audio/speech through espeak-ng.
// VESK_ENGINE_FAIL (with VESK_ENGINE_FAIL_TASK "server") selects a failure for tests:
//   crash  exit with code 1 before listening
//   noout  never report healthy (503)
//   empty  answer speech requests with an empty 200 body
//   slow   delay every speech request by VESK_ENGINE_SLOW_MS
//   plain  refuse every speech request with status 500 and a plain-text body
//   refuse refuse the speech requests whose text contains VESK_ENGINE_FAIL_INPUT (all without it)
//          with status 400 and an error in JSON, as the engine refuses a line it cannot speak
#include "failmode.h"

#include <espeak-ng/speak_lib.h>
#include <httplib.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex g_synth_lock;  // espeak-ng keeps global state
// Replaced by the rate espeak-ng reports at start, before the server listens; the request handlers
// only read it.
int g_rate = 22050;

// espeak-ng calls this repeatedly during synthesis, each time with a further piece of audio. The
// vector is the one synthesise passed as user data; wav is null when there is no more sound.
// Returning 0 lets synthesis go on.
int collect(short *wav, int n, espeak_EVENT *events)
{
    auto *out = static_cast<std::vector<short> *>(events->user_data);
    if (wav && n > 0)
        out->insert(out->end(), wav, wav + n);
    return 0;
}

// Lowest byte first, as WAV requires, independent of the machine's byte order: 0x01020304 is
// appended as 04 03 02 01.
void put_u32(std::string &s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xff);
}

void put_u16(std::string &s, uint16_t v)
{
    s += char(v & 0xff);
    s += char(v >> 8);
}

// Builds a mono 16-bit WAV in memory: a 44-byte header, then the samples.
std::string wav_bytes(const std::vector<short> &pcm, int rate)
{
    const uint32_t data = uint32_t(pcm.size() * 2);
    std::string s = "RIFF";
    // The RIFF size counts what follows this field, that is 36 further header bytes plus the data:
    // 22050 samples give 44100 data bytes and 44136 here.
    put_u32(s, 36 + data);
    s += "WAVEfmt ";
    // The format chunk has 16 bytes: PCM, one channel, sample rate, bytes per second, bytes per
    // frame and bits per sample.
    put_u32(s, 16);
    put_u16(s, 1);
    put_u16(s, 1);
    put_u32(s, uint32_t(rate));
    put_u32(s, uint32_t(rate * 2));
    put_u16(s, 2);
    put_u16(s, 16);
    s += "data";
    put_u32(s, data);
    s.append(reinterpret_cast<const char *>(pcm.data()), data);
    return s;
}

std::vector<short> synthesise(const std::string &text)
{
    // Held from the voice choice to the end of synthesis; otherwise a parallel request could
    // change the voice in between.
    std::lock_guard<std::mutex> lock(g_synth_lock);
    // A single byte outside ASCII moves the whole text to the "cmn" voice.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; });
    espeak_SetVoiceByName(ascii ? "en" : "cmn");
    std::vector<short> pcm;
    // The size includes the terminating zero. The address of pcm reaches collect through the
    // events.
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &pcm);
    // Waits until synthesis has ended, so that pcm is complete and no callback writes to it after
    // the return.
    espeak_Synchronize();
    return pcm;
}

void send_error(httplib::Response &res, int status, const QString &message)
{
    QJsonObject err{{"message", message}, {"type", "invalid_request_error"}};
    res.status = status;
    res.set_content(QJsonDocument(QJsonObject{{"error", err}}).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json");
}

}  // namespace

// Checks the config, starts espeak-ng and serves until the server stops. Exit codes: 2 for a bad
// command line or config, 3 for a missing model file, 4 when espeak-ng fails, 5 when listening
// fails, 1 for the crash mode.
int main(int argc, char **argv)
{
    if (argc != 3 || std::string(argv[1]) != "--config") {
        std::fprintf(stderr, "usage: vesk_server --config <ttsconfig.json>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    // Malformed JSON ends up as an empty object, whose missing host is then refused below.
    const QJsonObject config = QJsonDocument::fromJson(file.readAll()).object();
    const std::string host = config.value("host").toString().toStdString();
    const int port = config.value("port").toInt();
    const QJsonArray models = config.value("models").toArray();
    if (host != "127.0.0.1" || port <= 0 || models.isEmpty()) {
        std::fprintf(stderr, "config needs host 127.0.0.1, a port and a model\n");
        return 2;
    }
    // Only the first model is looked at, and only for being an existing file.
    if (!QFileInfo(models.first().toObject().value("path").toString()).isFile()) {
        std::fprintf(stderr, "model file missing\n");
        return 3;
    }
    // Asked without an input, so a set VESK_ENGINE_FAIL_INPUT yields None here and leaves only the
    // check made for each request.
    const FailMode mode = fail_mode_for("server");
    if (mode == FailMode::Crash)
        return 1;
    g_rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (g_rate <= 0) {
        std::fprintf(stderr, "espeak-ng did not start\n");
        return 4;
    }
    // Must be registered before the first synthesis, because the samples arrive only through it.
    espeak_SetSynthCallback(collect);

    httplib::Server server;
    server.Get("/health", [mode](const httplib::Request &, httplib::Response &res) {
        res.status = mode == FailMode::NoOutput ? 503 : 200;
        res.set_content(mode == FailMode::NoOutput ? "loading" : "ok", "text/plain");
    });
    server.Post("/v1/audio/speech", [mode](const httplib::Request &req, httplib::Response &res) {
        if (mode == FailMode::Plain) {
            res.status = 500;
            return res.set_content("Internal Server Error", "text/plain");
        }
        QJsonParseError perr{};
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &perr).object();
        if (perr.error != QJsonParseError::NoError)
            return send_error(res, 400, "IndexTTS2: body is not JSON");
        const QString input = body.value("input").toString();
        if (input.trimmed().isEmpty())
            return send_error(res, 400, "IndexTTS2: empty input");
        // Evaluated again for each request, because the input filter has to be compared with this
        // request's text.
        if (fail_mode_for("server", input.toStdString()) == FailMode::Refuse)
            return send_error(res, 400, "IndexTTS2: this line cannot be spoken");
        const QString ref = body.value("voice_ref").toString();
        if (!QFileInfo(ref).isFile())
            return send_error(res, 400, "IndexTTS2 (audio.cpp): voice_ref not found: " + ref);
        // The emotion audio is optional, but a path that is given must exist.
        const QString emo = body.value("audio").toString();
        if (!emo.isEmpty() && !QFileInfo(emo).isFile())
            return send_error(res, 400, "IndexTTS2 (audiocpp): emotion audio not found: " + emo);
        if (mode == FailMode::Slow)
            sleep_ms(slow_step_ms());
        if (mode == FailMode::Empty) {
            res.status = 200;
            return;
        }
        res.set_content(wav_bytes(synthesise(input.toStdString()), g_rate), "audio/wav");
    });
    // Printed and flushed first because listen blocks for as long as the server runs.
    std::printf("vesk_server listening on %s:%d\n", host.c_str(), port);
    std::fflush(stdout);
    return server.listen(host.c_str(), port) ? 0 : 5;
}
