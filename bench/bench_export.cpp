// Wall time of the export jobs against the bare ffmpeg commands they stand for, on a generated
// video: burn-in, dubbed assembly with and without a seek per batch (two source lengths, to show
// how it grows), silence removal with an encode per piece and with batched pieces side by side, and
// one encode of the same length. Usage: bench_export [seconds of source, default 180] [folder to keep the outputs in]
// [clip: silence removal only].
#include "config/appglobal.h"
#include "formats/assfile.h"
#include "formats/asstext.h"
#include "formats/cuerows.h"
#include "formats/srtparser.h"
#include "server/export/assbuilder.h"
#include "server/export/clipplan.h"
#include "server/export/videoexportworker.h"
#include "utils/media/utils_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>

#include <sys/resource.h>

namespace {

// Processor seconds of the finished children so far (ffmpeg, ffprobe): unlike wall time, barely
// moved by the other work on a shared machine.
double child_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Ends the run as failed: the time of work that did not happen measures nothing.
void require(bool done, const QString &what)
{
    if (!done) {
        std::fprintf(stderr, "bench_export: %s\n", qPrintable(what));
        std::exit(1);
    }
}

bool has_content(const QString &path) { return QFileInfo(path).size() > 0; }

// Runs `step`, which must succeed and leave a file at `output` (removed first).
void produce(const QString &output, const std::function<bool()> &step)
{
    QFile::remove(output);
    require(step(), QStringLiteral("the step writing %1 failed").arg(output));
    require(has_content(output), QStringLiteral("the step left no %1").arg(output));
}

// The wall time of `produce`.
double timed(const QString &output, const std::function<bool()> &step)
{
    QElapsedTimer clock;
    clock.start();
    produce(output, step);
    return clock.elapsed() / 1000.0;
}

bool ffmpeg(const QStringList &args)
{
    // As from a terminal with nothing to read: the worker's children get no input either.
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool export_with(VideoExportWorker &worker)
{
    bool ok = false;
    QObject::connect(&worker, &VideoExportWorker::run_finished, &worker,
                     [&ok](bool success, const QString &text) {
                         ok = success;
                         if (!success)
                             std::fprintf(stderr, "%s\n", qPrintable(text));
                     },
                     Qt::DirectConnection);
    worker.start();
    worker.wait();
    return ok;
}

QString srt_time(double s)
{
    const int ms = int(s * 1000 + 0.5);
    return QString("%1:%2:%3,%4").arg(ms / 3600000, 2, 10, QChar('0')).arg(ms / 60000 % 60, 2, 10, QChar('0'))
        .arg(ms / 1000 % 60, 2, 10, QChar('0')).arg(ms % 1000, 3, 10, QChar('0'));
}

const QVariantMap kStyle{{"font_name", "Noto Sans CJK SC"}, {"font_size", 40}, {"color_hex", "#ffffff"},
                         {"outline_color_hex", "#000000"}, {"outline_width", 3}, {"bg_color_hex", "rgba(0,0,0,160)"}};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString(argv[1]).toDouble() : 180;
    QTemporaryDir scratch;
    const QString dir = argc > 2 ? QString(argv[2]) : scratch.path();
    QDir().mkpath(dir);
    utils_app.temppath = dir + "/temppath";
    const auto source = [&](double length) {
        const QString path = dir + QString("/source_%1.mp4").arg(length);
        if (!has_content(path))
            produce(path, [&] {
                return ffmpeg({"-f", "lavfi", "-i", QString("testsrc2=size=640x360:rate=25:duration=%1").arg(length), "-f",
                               "lavfi", "-i", QString("sine=frequency=300:duration=%1").arg(length), "-c:v", "libx264",
                               "-preset", "veryfast", "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path});
            });
        return path;
    };
    const QString video = source(seconds);
    const bool clip_only = argc > 3 && QString(argv[3]) == "clip";

    if (!clip_only) {
        // Burn-in: one cue every 3 s, translation above source.
        QString srt;
        for (int i = 0; i * 3 + 2 < seconds; ++i)
            srt += QString("%1\n%2 --> %3\nLine %1 of the export\n导出的第 %1 行\n\n").arg(i + 1).arg(srt_time(i * 3)).arg(srt_time(i * 3 + 2));
        QFile f(dir + "/subs.srt");
        require(f.open(QIODevice::WriteOnly), "cannot write " + f.fileName());
        f.write(srt.toUtf8());
        f.close();
        // The bare command burns the same ASS text the worker writes; each side runs three times, the
        // faster run counts, as the machine is shared.
        QFile ass(dir + "/bare.ass");
        require(ass.open(QIODevice::WriteOnly), "cannot write " + ass.fileName());
        const QList<srtrow::srt_row> rows = cuerows::cues_to_rows_by_language_per_cue(srtparser::parse(srt));
        QVariantList rowList;
        for (const srtrow::srt_row &r : rows)
            rowList.append(r.toJson().toVariant());
        ass.write(assfile::ass_file_bytes(*videoexport::ass_header(kStyle) + asstext::rows_to_ass_events(rows, 0).events));
        ass.close();
        double worker_burn = 1e9, bare_burn = 1e9, worker_cpu = 1e9, bare_cpu = 1e9;
        for (int round = 0; round < 3; ++round) {
            double cpu = child_cpu_seconds();
            bare_burn = std::min(bare_burn, timed(dir + "/bare_burned.mp4", [&] {
                return ffmpeg({"-i", video, "-vf", "ass=" + dir + "/bare.ass", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                               "-preset", "medium", "-crf", "23", "-c:a", "copy", dir + "/bare_burned.mp4"});
            }));
            bare_cpu = std::min(bare_cpu, child_cpu_seconds() - cpu);
            VideoExportWorker burn(nullptr, {{"srt_filepath", dir + "/subs.srt"}, {"srt_data_list", rowList}, {"expstylejson", kStyle}});
            burn.video_path = video;
            burn.out_path = dir + "/burned.mp4";
            burn.duration = seconds;
            cpu = child_cpu_seconds();
            worker_burn = std::min(worker_burn, timed(*burn.out_path, [&] { return export_with(burn); }));
            worker_cpu = std::min(worker_cpu, child_cpu_seconds() - cpu);
        }
        std::printf("burn-in %.0f s: wall: worker %.2f s, bare ffmpeg %.2f s, overhead %+.1f %%; processor time of the "
                    "children: worker %.2f s, bare %.2f s, overhead %+.1f %%\n",
                    seconds, worker_burn, bare_burn, (worker_burn / bare_burn - 1) * 100, worker_cpu, bare_cpu,
                    (worker_cpu / bare_cpu - 1) * 100);
        std::fflush(stdout);

        // How long a stop takes to end a running burn-in.
        {
            VideoExportWorker burn(nullptr, {{"srt_filepath", dir + "/subs.srt"}, {"srt_data_list", rowList}, {"expstylejson", kStyle}});
            burn.video_path = video;
            burn.out_path = dir + "/stopped.mp4";
            burn.duration = seconds;
            QElapsedTimer clock;
            qint64 asked = 0, stopped = 0;
            std::atomic_bool encoding{false};
            QObject::connect(&burn, &VideoExportWorker::onstop_bus, &burn, [&] { stopped = clock.elapsed(); },
                             Qt::DirectConnection);
            QObject::connect(&burn, &VideoExportWorker::run_progress, &burn, [&](int percent) { encoding = percent > 0; },
                             Qt::DirectConnection);
            clock.start();
            burn.start();
            // Asked once the encode reports progress: a short source's burn-in can end within a fixed wait.
            while (!encoding && !burn.isFinished())
                QThread::msleep(5);
            asked = clock.elapsed();
            burn.on_stop();
            burn.wait();
            require(stopped > 0, QStringLiteral("the stopped burn-in did not report its stop"));
            std::printf("stop during a burn-in: stopped %lld ms after the request\n", qlonglong(stopped - asked));
            std::fflush(stdout);
        }

        // Dubbed assembly: a row every 2 s with a clip a little longer than its gap every third row.
        QDir().mkpath(dir + "/draft");
        for (const auto &[name, tone] : {std::pair{"short", "sine=frequency=500:sample_rate=16000:duration=1.5"},
                                         std::pair{"long", "sine=frequency=700:sample_rate=16000:duration=2.6"}}) {
            const QString clip = dir + "/draft/" + name + ".wav";
            produce(clip, [&] { return ffmpeg({"-f", "lavfi", "-i", tone, clip}); });
        }
        // A fast encoder here, so that what the seek saves (decoding) is not hidden by the encode.
        appglobal.set_video_encoder(VideoEncoder{"fast_x264", {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast",
                                                               "-crf", "#cqtihuan#"}});
        for (double length : {seconds / 3, seconds}) {
            const QString src = source(length);
            QVariantList rows;
            for (int i = 0; i * 2 + 1.8 < length; ++i)
                rows << QVariantMap{{"row", i}, {"start", srt_time(i * 2 + 0.2)}, {"end", srt_time(i * 2 + 1.8)}, {"text", "原文"},
                                    {"translation", "译文"}, {"successpath", dir + (i % 3 ? "/draft/short.wav" : "/draft/long.wav")}};
            double times[2];
            for (bool seek : {true, false}) {
                VideoExportWorker dub(nullptr, {{"is_dub", true}, {"expstylejson", kStyle}, {"srt_data_list", rows},
                                                {"item", QVariantMap{{"vid", "b"}, {"draftdir", dir + "/draft"}, {"file_path", src}}},
                                                {"select_yinhuaduiqi", QVariantMap{{"name", "speedframe"}}}});
                dub.out_path = dir + QString("/dub_%1_%2.mp4").arg(length).arg(seek ? "seek" : "plain");
                dub.batch_size = 20;
                dub.select_encoder = "fast_x264";
                dub.batch_input_seek = seek;
                times[seek] = timed(*dub.out_path, [&] { return export_with(dub); });
            }
            std::printf("dubbed %.0f s, %lld rows in batches of 20: seek per batch %.2f s (%.3f s per source second), "
                        "from the start %.2f s (%.3f)\n",
                        length, qlonglong(rows.size()), times[1], times[1] / length, times[0], times[0] / length);
            std::fflush(stdout);
        }

        appglobal.set_video_encoder(std::nullopt);
    }

    // Silence removal: speech 1.2 s of every 2 s.
    QString segments = "[";
    for (int i = 0; i * 2 + 1.5 < seconds; ++i)
        segments += QString("%1{\"start\": %2, \"end\": %3}").arg(i ? "," : "").arg(i * 2 + 0.3).arg(i * 2 + 1.5);
    QFile vad(dir + "/vad.json");
    require(vad.open(QIODevice::WriteOnly), "cannot write " + vad.fileName());
    vad.write((segments + "]").toUtf8());
    vad.close();
    // An encode per piece (the reference), batched pieces, and one pass of the same length, in turns
    // so that the shared machine's load falls on each alike; the faster of two turns counts.
    const double pieces = std::floor((seconds - 1.5) / 2) + 1;
    const QString per_piece = dir + "/clip_per_piece.mp4", batched = dir + "/clip_batched.mp4";
    double clip_times[2] = {1e9, 1e9}, clip_cpu[2] = {1e9, 1e9}, one_pass = 1e9, one_pass_cpu = 1e9;
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 2; ++k) {
            VideoExportWorker clip(nullptr, {{"is_clip", true}, {"video_path", video}, {"video_clip_json", dir + "/vad.json"}});
            clip.out_path = k == 0 ? per_piece : batched;
            clip.clip_batch = k == 0 ? 1 : 0;
            const double cpu = child_cpu_seconds();
            clip_times[k] = std::min(clip_times[k], timed(*clip.out_path, [&] { return export_with(clip); }));
            clip_cpu[k] = std::min(clip_cpu[k], child_cpu_seconds() - cpu);
        }
        const double cpu = child_cpu_seconds();
        one_pass = std::min(one_pass, timed(dir + "/one_pass.mp4", [&] {
            return ffmpeg({"-i", video, "-t", QString::number(pieces * 1.2), "-c:v", "libx264", "-pix_fmt", "yuv420p",
                           "-preset", "medium", "-crf", "23", "-c:a", "aac", "-b:a", "192k", dir + "/one_pass.mp4"});
        }));
        one_pass_cpu = std::min(one_pass_cpu, child_cpu_seconds() - cpu);
    }
    // Decoded picture timestamps must be the same; the pixels of two encodes are compared by PSNR and SSIM.
    const auto timestamps = [](const QString &file) {
        QProcess p;
        p.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "frame=pts,pkt_duration", "-of", "csv=p=0", file});
        p.waitForFinished(-1);
        QByteArray lines;
        for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                lines += line.split(',').mid(0, 2).join(',') + '\n';
        return lines;
    };
    const auto quality = [&](const QString &filter) {
        QProcess p;
        p.start("ffmpeg", {"-hide_banner", "-i", batched, "-i", per_piece, "-lavfi", "[0:v][1:v]" + filter, "-f", "null", "-"});
        p.waitForFinished(-1);
        const QByteArray log = p.readAllStandardError();
        const qsizetype at = log.lastIndexOf(filter == "psnr" ? "average:" : "All:");
        return at < 0 ? QByteArray("?") : log.mid(at, log.indexOf(' ', at) - at);
    };
    const QByteArray reference = timestamps(per_piece);
    const bool same_timestamps = timestamps(batched) == reference;
    const QByteArray psnr = quality("psnr"), ssim = quality("ssim");
    std::printf("silence removal %.0f pieces, %d at a time: encode per piece %.2f s (%.2fx one pass; processor %.2fx), "
                "batched %.2f s (%.2fx; processor %.2fx), one pass of the same length %.2f s; picture timestamps %s "
                "(%lld frames); batched against per piece: PSNR %s, SSIM %s\n",
                pieces, videoexport::clip_parallel_width(0), clip_times[0], clip_times[0] / one_pass, clip_cpu[0] / one_pass_cpu,
                clip_times[1], clip_times[1] / one_pass, clip_cpu[1] / one_pass_cpu, one_pass,
                same_timestamps ? "identical" : "DIFFER", qlonglong(reference.count('\n')), psnr.constData(), ssim.constData());
    require(!reference.isEmpty(), QStringLiteral("no picture timestamps were read from %1").arg(per_piece));
    require(same_timestamps, QStringLiteral("the batched pieces' picture timestamps differ from the per-piece encode"));
    require(psnr != "?" && ssim != "?", QStringLiteral("the batched and per-piece encodes were not compared"));
    return 0;
}
