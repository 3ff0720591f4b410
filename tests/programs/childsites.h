#pragma once

// The places that run ffmpeg or ffprobe on a media file, by name, for the tests that stop them and
// the test child that hosts them: each waits as long as its source delivers nothing.
#include "config/appglobal.h"
#include "server/engine/refaudio.h"
#include "server/engine/septhread.h"
#include "server/engine/ttsthread.h"
#include "utils/media/cachetool.h"
#include "utils/media/mediautil.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <atomic>

namespace childsites {

// Every place; "duration" takes no stop request (its ffprobe has a time limit of its own).
inline QStringList names()
{
    return {QStringLiteral("convert16k"), QStringLiteral("sep44100"), QStringLiteral("extract"),
            QStringLiteral("crop"),       QStringLiteral("encoders"), QStringLiteral("duration")};
}

// "encoders" lists the encoders of the engine's ffmpeg, here one that never answers.
inline void useSilentEngineFfmpeg(const QString &out_dir)
{
    const QString program = out_dir + QStringLiteral("/engine/ffmpeg/ffmpeg");
    QDir().mkpath(out_dir + QStringLiteral("/engine/ffmpeg"));
    QFile f(program);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("#!/bin/sh\nexec sleep 300\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    appglobal.servicedir = out_dir + QStringLiteral("/engine");
}

// Runs the named place on `source`, writing below `out_dir`, until it ends.
inline void run(const QString &name, const QString &source, const QString &out_dir, const std::atomic_bool *stop)
{
    QDir().mkpath(out_dir);
    const QString out = out_dir + QLatin1Char('/') + name;
    if (name == QLatin1String("convert16k")) {
        utool::convert_to_16k_and_get_duration(source, out + QStringLiteral(".wav"), stop);
    } else if (name == QLatin1String("sep44100")) {
        SepThread::convert_audio_to_44100(source, out + QStringLiteral(".wav"), stop);
    } else if (name == QLatin1String("extract")) {
        TTSThread::extract_audio_to_wav(source, out + QStringLiteral(".wav"), 44100, stop);
    } else if (name == QLatin1String("crop")) {
        srtrow::srt_row row;
        row.start = QStringLiteral("00:00:00,000");
        row.end = QStringLiteral("00:00:01,000");
        refaudio::crop_and_resample({row}, source, out, 16000, stop);
    } else if (name == QLatin1String("encoders")) {
        useSilentEngineFfmpeg(out_dir);
        utool::get_hw_video_encoder(kEncoderStepTimeoutMs, stop);
        appglobal.servicedir.clear();
    } else if (name == QLatin1String("duration")) {
        utool::get_wav_duration(source);
    }
}

}  // namespace childsites
