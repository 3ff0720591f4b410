#pragma once

// Fixtures shared by the tests that run the stand-in engine: its folder, generated audio.
#include "support/testsupport.h"

#include "server/enginejobhooks.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QVariant>

#include <sndfile.h>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace enginefixture {

inline QString engineDir()
{
    return QDir::cleanPath(testsupport::binDir() + QStringLiteral("/../engine/service"));
}

inline QString cliPath(const QString &backend = QStringLiteral("cpu"))
{
    return engineDir() + QStringLiteral("/cli/") + backend + QStringLiteral("/vesk_cli");
}

inline QString modelPath(const QString &name)
{
    return engineDir() + QStringLiteral("/models/") + name;
}

inline bool runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// English speech from espeak-ng, slowed so the recogniser has a fair chance.
inline bool makeSpeech(const QString &wav, const QString &text)
{
    return runTool(QStringLiteral("espeak-ng"), {QStringLiteral("-s"), QStringLiteral("120"), QStringLiteral("-w"), wav, text});
}

// Any ffmpeg lavfi graph rendered to a WAV of the given rate and channels.
inline bool makeLavfi(const QString &wav, const QString &graph, int rate, int channels)
{
    return runTool(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                    QStringLiteral("lavfi"), QStringLiteral("-i"), graph, QStringLiteral("-ar"), QString::number(rate),
                    QStringLiteral("-ac"), QString::number(channels), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"),
                    wav});
}

inline bool to16k(const QString &in, const QString &out)
{
    return runTool(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), in,
                    QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-ac"), QStringLiteral("1"),
                    QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), out});
}

// Two tones of 1 s with 1 s of silence before, between and after: speech at 1-2 s and 3-4 s.
inline QString twoTonesGraph()
{
    return QStringLiteral("aevalsrc='if(between(t,1,2)+between(t,3,4),0.5*sin(2*PI*440*t),0)':s=16000:d=5");
}

inline QMap<QString, QVariant> &settingsStore()
{
    static QMap<QString, QVariant> store;
    return store;
}

// SRT blocks of up to five words each from the engine's word file: a stand-in for the SRT builder.
inline std::pair<bool, QString> wordsToSrt(const QString &words, const QString &srt)
{
    QFile in(words);
    if (!in.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("no words")};
    const QJsonArray arr = QJsonDocument::fromJson(in.readAll()).array();
    if (arr.isEmpty())
        return {false, QStringLiteral("no words")};
    auto stamp = [](qint64 sample) {
        const qint64 ms = sample / 16;
        return QString::asprintf("%02lld:%02lld:%02lld,%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    };
    QString out;
    for (qsizetype i = 0, n = 1; i < arr.size(); i += 5, ++n) {
        const qsizetype last = std::min(i + 5, arr.size()) - 1;
        QStringList text;
        for (qsizetype k = i; k <= last; ++k)
            text << arr[k].toObject().value("word").toString();
        out += QString::number(n) + "\r\n" + stamp(arr[i].toObject().value("start_sample").toInteger()) + " --> " +
               stamp(arr[last].toObject().value("end_sample").toInteger()) + "\r\n" + text.join(' ') + "\r\n\r\n";
    }
    QFile f(srt);
    if (!f.open(QIODevice::WriteOnly))
        return {false, QStringLiteral("cannot write")};
    f.write(out.toUtf8());
    return {true, srt};
}

// Connects the workers to the installed stand-in engine and to small test forms of the other services.
inline void installHooks()
{
    auto &h = enginejob::hooks();
    h.paths = [] {
        const QString m = engineDir() + QStringLiteral("/models/");
        return enginejob::EnginePaths{engineDir(), testsupport::testHome() + QStringLiteral("/temppath"),
                                      m + "asr_q8_0.gguf", m + "aligner_q8_0.gguf", m + "vad", m + "sep_q8_0.gguf",
                                      m + "tts2_q8_0.gguf"};
    };
    h.convert_to_16k = [](const QString &in, const QString &out) -> std::optional<QString> {
        if (to16k(in, out) && QFile::exists(out))
            return out;
        return std::nullopt;
    };
    h.audio_duration = [](const QString &path) -> std::optional<double> {
        SF_INFO info{};
        SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
        if (!f)
            return std::nullopt;
        sf_close(f);
        return double(info.frames) / info.samplerate;
    };
    h.setting_get = [](const QString &k) { return settingsStore().value(k); };
    h.setting_set = [](const QString &k, const QVariant &v) { settingsStore()[k] = v; };
    h.get_srt_path = [](const QString &words, const QString &, const QString &srt, int, bool, const QString &) {
        return wordsToSrt(words, srt);
    };
}

// A program that records its arguments one a line into log, prints extra, then runs the stand-in.
inline QString recordingCli(const QString &dir, const QString &log, const QString &extra = {})
{
    const QString path = dir + QStringLiteral("/cli/cpu/vesk_cli");
    QDir().mkpath(dir + QStringLiteral("/cli/cpu"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(("#!/bin/bash\nprintf '%s\\n' \"$0\" \"$@\" > '" + log + "'\n" +
             (extra.isEmpty() ? QString() : "echo '" + extra + "'\n") + "exec '" + cliPath() + "' \"$@\"\n")
                .toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

}  // namespace enginefixture
