#pragma once

// Fixtures shared by the tests that run the stand-in engine: its folder, generated audio.
#include "support/testsupport.h"

#include "utils/media/utils_app.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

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

// Fills the engine path record from the installed stand-in, with the work folder in this test's home.
inline void useStandinEngine()
{
    QVERIFY(fill_engine_paths(utils_app, engineDir(), QStringLiteral("cpu")));
    utils_app.temppath = testsupport::testHome() + QStringLiteral("/temppath");
}

// A new, empty draft folder inside dir.
inline QString newDraft(const QString &dir)
{
    static int n = 0;
    const QString draft = dir + QStringLiteral("/draft%1").arg(++n);
    QDir().mkpath(draft);
    return draft;
}

// A program that records its arguments one a line into log (after those of earlier runs when
// appending), prints extra, then runs the stand-in.
inline QString recordingCli(const QString &dir, const QString &log, const QString &extra = {}, bool append = false)
{
    const QString path = dir + QStringLiteral("/cli/cpu/vesk_cli");
    QDir().mkpath(dir + QStringLiteral("/cli/cpu"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(("#!/bin/bash\nprintf '%s\\n' \"$0\" \"$@\" " + QString(append ? ">>" : ">") + " '" + log + "'\n" +
             (extra.isEmpty() ? QString() : "echo '" + extra + "'\n") + "exec '" + cliPath() + "' \"$@\"\n")
                .toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

}  // namespace enginefixture
