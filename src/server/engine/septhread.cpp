/*
 * Separates a recording into voice and background tracks by cutting it into pieces, running an
 * engine process on each and joining the results. run_sep is the common way in for the thread's
 * own job and for separate, which other jobs call in their thread; it resets the stop flag, runs
 * _separate and always clears the work folder. _separate first tries to reuse recorded tracks,
 * then converts the source to 44.1 kHz stereo, cuts it, feeds a thread pool and gathers the
 * results through a locked queue. The tracks are written only when all pieces have succeeded, and
 * their source is recorded last. Stopping works through a flag that the conversion, the pieces and
 * the collecting loop all watch.
 */
#include "server/engine/septhread.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "server/engine/enginejob.h"
#include "server/engine/enginejobsource.h"
#include "utils/media/childprocess.h"
#include "utils/media/ffmpegoutput.h"
#include "utils/errorlog.h"
#include "utils/media/fileutil.h"
#include "utils/media/mediautil.h"
#include "utils/media/soundfile.h"
#include "utils/media/utils_app.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSemaphore>
#include <QThreadPool>
#include <QWaitCondition>

#include <cmath>
#include <deque>
#include <map>
#include <vector>

namespace {

// A recording of 150 s becomes pieces of 60, 60 and 30 s.
constexpr qint64 kChunkMs = 60000;
// How much shorter than its piece an engine output may be before it counts as cut off.
constexpr double kShortTolerance = 0.1;

// Keys of sep_res.
const QString kError = QStringLiteral("error");
const QString kSuccess = QStringLiteral("success");
const QString kSepBack = QStringLiteral("sep_back");
const QString kSepVoice = QStringLiteral("sep_voice");

// Callers tell the outcome by this key: a non-empty error means failure, and success() leaves the
// key out.
QVariantMap failure(const QString &error)
{
    return {{kError, error}};
}

QVariantMap success(const QString &text, const QString &back, const QString &voice)
{
    return {{kSuccess, text}, {kSepBack, back}, {kSepVoice, voice}};
}

// Copies frames [from, from + count) of in to out in blocks, so no track is held whole.
bool copy_frames(const SoundFile &in, const SoundFile &out, sf_count_t count)
{
    // The buffer holds one second of sound, 44100 frames or 88200 samples for the converted stereo
    // file, and each pass moves at most that much.
    std::vector<short> buf(size_t(in.info().samplerate) * size_t(in.info().channels));
    const sf_count_t block = in.info().samplerate;
    while (count > 0) {
        const sf_count_t got = sf_readf_short(in.get(), buf.data(), std::min(block, count));
        if (got <= 0)
            break;
        // A short write, for example on a full disk, is reported so that a truncated file is not
        // taken for a whole one.
        if (sf_writef_short(out.get(), buf.data(), got) != got)
            return false;
        count -= got;
    }
    return true;
}

// Length of a WAV file in seconds; -1 when it cannot be read.
double seconds_of(const QString &wav)
{
    return SoundFile(wav).seconds().value_or(-1.0);
}

}  // namespace

SepThread::SepThread(QObject *parent) : JobThread(parent)
{
    dev_log(QStringLiteral("SepServer init"));
    cli_path = enginejob::program_path(appglobal.backend, QStringLiteral("vesk_cli"));
}

SepThread::~SepThread()
{
    // The job uses members of this object, so it has to end before they are destroyed.
    stopAndWait();
}

int SepThread::pool_size(const QString &backend, int gpusize)
{
    if (backend == QStringLiteral("cpu"))
        return 1;
    // One engine process per 4 GB, held between 1 and 8: 24 gives 6, 3 gives 0 and is raised to 1,
    // 48 gives 12 and is lowered to 8.
    return std::clamp(gpusize / 4, 1, 8);
}

void SepThread::_begin_job()
{
    // run_sep() also runs synchronously in another job's thread, where no run() clears the request.
    clearStopRequest();
    // stop() refuses to act unless this is set, so it must be true before any long step begins.
    _is_runing = true;
}

void SepThread::job()
{
    _begin_job();
    const QVariantMap res = run_sep();
    if (res.isEmpty())
        emit run_error_message(QStringLiteral("人声分离没有运行成功"));
    else if (!res.value(kError).toString().isEmpty())
        emit run_error_message(res.value(kError).toString());
    else
        emit run_success(res.value(kSepBack).toString(), res.value(kSepVoice).toString());
}

SepThread::Tracks SepThread::separate(const QString &source, const QString &back, const QString &voice)
{
    // The arguments travel to _separate through these public fields, so one object can handle only
    // one separation at a time.
    audio_file = source;
    sep_back = back;
    sep_voice = voice;
    const QVariantMap res = run_sep();
    if (res.isEmpty())
        return {QStringLiteral("人声分离没有成功"), {}, {}};
    if (const QString error = res.value(kError).toString(); !error.isEmpty())
        return {error, {}, {}};
    // Reused tracks come this way too; only the text differs from that of a fresh separation.
    emit run_ing_message(res.value(kSuccess).toString());
    return {QString(), res.value(kSepBack).toString(), res.value(kSepVoice).toString()};
}

// Turns every standard exception from _separate into an error entry, so callers in another job's
// thread need no try block. The full text goes to the error log, and only its tail to the caller.
QVariantMap SepThread::run_sep()
{
    _begin_job();
    QVariantMap res;
    try {
        res = _separate();
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        utool::up_error_log(utool::error_report(text), QStringLiteral("run_sep"));
        dev_log(QStringLiteral("run_sep 分离出错： ") + text);
        res = failure(enginejob::tail(text, 100));
    }
    // Reached after success, failure and a caught exception alike, so the converted file and the
    // pieces are deleted in each case.
    _reload_status();
    return res;
}

QVariantMap SepThread::_separate()
{
    if (audio_file.isEmpty())
        return failure(QStringLiteral("缺少音频文件"));
    m_work_dir = enginejob::make_work_dir();
    if (m_work_dir.isEmpty())
        throw std::runtime_error("cannot create the work folder below " + utils_app.temppath.value_or(QString()).toStdString());
    QElapsedTimer clock;
    clock.start();
    const int threadCount = pool_size(appglobal.backend, appglobal.gpusize);
    dev_log(QStringLiteral("当前设备GPU：%1 GB 分配线程数：%2").arg(appglobal.gpusize).arg(threadCount));

    // Tracks recorded from another source are made again.
    if (!enginejob::needs_making(sep_voice, audio_file, true) && !enginejob::needs_making(sep_back, audio_file, true))
        return success(QStringLiteral("使用已缓存的分离音频"), sep_back, sep_voice);
    // Tested only after the reuse check, so tracks that are already there can be used without the
    // model file.
    if (!QFileInfo(utils_app.bs_roformer_model.value_or(QString())).isFile())
        return failure(QStringLiteral("缺少人声分离模型，请下载模型或去掉“人声分离”的勾选"));
    emit run_ing_message(QStringLiteral("正在进行人声分离"));
    int last_percent = 0;

    const QString converted = QDir(m_work_dir).absoluteFilePath(QStringLiteral("audio_44100.wav"));
    // Passing the stop flag lets a stop end ffmpeg instead of waiting for a long conversion.
    const auto [ok, message] = convert_audio_to_44100(audio_file, converted, &stopFlag());
    if (!ok) {
        // The detailed text goes out by signal here, while the returned map carries the general
        // one. This call also deletes the work folder and clears its name.
        _result_error(message);
        return failure(QStringLiteral("转换音频到44100采样率失败"));
    }
    dev_log(QStringLiteral("已转换成44100： ") + converted);

    // Pieces are cut by streaming the converted file, never holding it whole.
    std::vector<std::pair<int, QString>> chunk_files;
    {
        const SoundFile in(converted);
        if (!in)
            throw std::runtime_error(std::string("cannot read converted audio: ") + sf_strerror(nullptr));
        const qint64 rate = in.info().samplerate;
        // Rounding to the nearest millisecond can point past the last frame: 66130 frames at 44100
        // Hz are 1499.55 ms, rounded to 1500, which is frame 66150. The min with the frame count
        // in the copy below cuts that back to 66130.
        const qint64 total_ms = std::llround(double(in.info().frames) * 1000.0 / double(rate));
        const QString chunk_dir = QDir(m_work_dir).absoluteFilePath(QStringLiteral("sep_chunks"));
        QDir().mkpath(chunk_dir);
        for (qint64 start = 0, i = 0; start < total_ms; start += kChunkMs, ++i) {
            // Both borders use the same formula, so neighbouring pieces meet without gap or
            // overlap: piece 0 ends and piece 1 starts at 60000 * 44100 / 1000 = frame 2646000.
            const sf_count_t from = sf_count_t(start * rate / 1000);
            const sf_count_t to = sf_count_t(std::min(start + kChunkMs, total_ms) * rate / 1000);
            const QString path = QDir(chunk_dir).absoluteFilePath(QStringLiteral("chunk_%1.wav").arg(i, 4, 10, QLatin1Char('0')));
            // out lives for one pass of the loop, so each piece is closed before a worker can open
            // it.
            const SoundFile out(path, in.info());
            if (!out || sf_seek(in.get(), from, SEEK_SET) < 0 || !copy_frames(in, out, std::min(to, sf_count_t(in.info().frames)) - from))
                throw std::runtime_error("cannot write piece " + path.toStdString());
            chunk_files.emplace_back(int(i), path);
        }
    }
    dev_log(QStringLiteral("音频已切割为 %1 个片段").arg(chunk_files.size()));
    const QString out_root = QDir(m_work_dir).absoluteFilePath(QStringLiteral("sep"));
    QDir().mkpath(out_root);

    // Pieces run on a pool; results are collected in the order the pieces finish.
    QMutex lock;
    QWaitCondition finished;
    std::deque<PieceResult> done;
    QThreadPool pool;
    pool.setMaxThreadCount(threadCount);
    for (const auto &[index, path] : chunk_files) {
        // index and path are copied because they change with each pass, while the shared queue and
        // its lock are taken by reference.
        pool.start([this, &lock, &finished, &done, index = index, path = path, &out_root] {
            // The engine runs before the lock is taken; holding it here would make the pieces run
            // one after another.
            PieceResult r = process_single_chunk(index, path, out_root);
            QMutexLocker locker(&lock);
            done.push_back(r);
            finished.wakeAll();
        });
    }
    // The map sorts by piece index, which restores the time order: pieces finishing as 2, 0, 1 are
    // joined as 0, 1, 2.
    std::map<int, std::pair<QString, QString>> success_results;
    int success_index = 0;
    // Each worker queues one result, stopped and failed pieces included, so counting to the number
    // of pieces ends the loop.
    for (size_t received = 0; received < chunk_files.size(); ++received) {
        PieceResult r;
        {
            QMutexLocker locker(&lock);
            // The condition is tested again after each wake-up, since a wait can return with the
            // queue empty; a result queued before the wait is seen without waiting.
            while (done.empty())
                finished.wait(&lock);
            r = done.front();
            done.pop_front();
        }
        if (stopRequested())
            break;
        // An error such as an engine that would not start becomes an exception, so run_sep puts it
        // in the error log. An ordinary failed piece only leaves the loop and gives the general
        // failure text below.
        if (r.raised) {
            pool.waitForDone();
            throw std::runtime_error(r.message.toStdString());
        }
        if (!r.ok) {
            dev_log(QStringLiteral("片段 %1 处理出错: %2").arg(r.index).arg(r.message));
            break;
        }
        ++success_index;
        success_results[r.index] = {r.voice, r.back};
        const double percent = double(success_index) / double(chunk_files.size()) * 100.0;
        const int whole = int(percent);
        dev_log(QStringLiteral("成功进度：%1/%2 %3%").arg(success_index).arg(chunk_files.size()).arg(percent, 0, 'f', 2));
        // Signals go out only when the whole percentage changes. With 200 pieces the first gives
        // 0.5, so 0, and stays silent, while the second gives 1 and is reported.
        if (whole != last_percent) {
            last_percent = whole;
            emit run_ing_message(QStringLiteral("人声分离进度:") + QString::number(percent, 'f', 2) + QStringLiteral("%"));
            emit run_progress(whole);
        }
    }
    // Also needed after a break: workers may still be running and using the work folder, which is
    // deleted on the way out.
    pool.waitForDone();
    // Tested before the count, because stopped pieces also come back as not ok and would otherwise
    // be reported as a failed separation.
    if (stopRequested()) {
        _reload_status();
        return failure(QStringLiteral("任务已停止"));
    }
    // All or nothing: leaving out one piece would move everything after it to an earlier time.
    if (success_index < int(chunk_files.size()))
        return failure(QStringLiteral("部分音频片段人声分离失败"));

    dev_log(QStringLiteral("正在合并分离后的音频片段..."));
    SF_INFO format{};
    format.samplerate = 44100;
    format.channels = 2;
    format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    if (!success_results.empty()) {
        // The tracks take the format of the engine's first voice piece. The defaults above apply
        // when there are no pieces, as for a recording without frames.
        const SoundFile first(success_results.begin()->second.first);
        if (first)
            format = first.info();
    }
    // Existing tracks are removed only now, so a failure in an earlier step leaves them in place.
    QFile::remove(sep_voice);
    QFile::remove(sep_back);
    {
        // The enclosing block closes both tracks before their files are checked and recorded
        // below.
        const SoundFile voice(sep_voice, format);
        const SoundFile back(sep_back, format);
        if (!voice || !back)
            throw std::runtime_error(std::string("cannot write the tracks: ") + sf_strerror(nullptr));
        for (const auto &[index, pair] : success_results) {
            const SoundFile v(pair.first), b(pair.second);
            // Frames are copied as they are, so another channel count would shift the samples
            // between channels.
            if (!v || !b || v.info().channels != format.channels || b.info().channels != format.channels)
                throw std::runtime_error("unreadable separated piece " + std::to_string(index));
            if (!copy_frames(v, voice, v.info().frames) || !copy_frames(b, back, b.info().frames))
                throw std::runtime_error(std::string("cannot write the tracks: ") + sf_strerror(voice.get()) + " / " +
                                         sf_strerror(back.get()));
        }
    }
    dev_log(QStringLiteral("人声音频已保存到：") + sep_voice);
    dev_log(QStringLiteral("背景音频已保存到：") + sep_back);
    dev_log(QStringLiteral("总耗时：%1").arg(clock.elapsed() / 1000.0));
    if (!QFileInfo(sep_voice).isFile() || !QFileInfo(sep_back).isFile())
        return failure(QStringLiteral("人声分离写入失败"));
    // Written only after both files are closed and found on disk. With an unchanged audio_file,
    // the next run then finds matching stamps and takes the early return above.
    enginejob::record_source(sep_voice, audio_file, true);
    enginejob::record_source(sep_back, audio_file, true);
    return success(QStringLiteral("人声分离已完成"), sep_back, sep_voice);
}

// Runs in a pool thread, several at once. It reports through its result and touches no shared
// lists, so the lock is needed only by its caller.
SepThread::PieceResult SepThread::process_single_chunk(int index, const QString &piece, const QString &out_root)
{
    // After a stop, pieces still waiting in the pool return here without starting an engine.
    if (stopRequested())
        return {index, false, {}, {}, QStringLiteral("已停止")};
    // The engine's output names are the same for each piece, so every piece needs a folder of its
    // own.
    const QString out_dir = QDir(out_root).absoluteFilePath(QStringLiteral("chunk_%1").arg(index, 4, 10, QLatin1Char('0')));
    QDir().mkpath(out_dir);
    const QStringList args{QStringLiteral("--task"), QStringLiteral("sep"), QStringLiteral("--family"),
                           QStringLiteral("bs_roformer"), QStringLiteral("--model"), utils_app.bs_roformer_model.value_or(QString()),
                           QStringLiteral("--backend"), appglobal.backend, QStringLiteral("--audio"), piece,
                           QStringLiteral("--out-dir"), out_dir};
    QString error;
    auto process = enginejob::start_task(cli_path, args, &error);
    // The trailing true sets raised: this is the one outcome that the collecting loop turns into
    // an exception.
    if (!process)
        return {index, false, {}, {}, error, true};
    QStringList lines;
    // The output lines are kept because task_failure reads them, and they are logged if the tracks
    // turn out short.
    const bool completed = enginejob::read_task(*process, stopFlag(), [&](const QString &line) {
        if (!line.isEmpty())
            lines << line;
        return true;
    });
    if (!completed)
        return {index, false, {}, {}, QStringLiteral("已停止")};
    dev_log(QStringLiteral("片段%1 分离完成： %2").arg(index).arg(piece));
    // An engine that failed part-way may leave files that hold only the start of the piece.
    if (const QString failure = enginejob::task_failure(*process, lines); !failure.isEmpty()) {
        dev_log(QStringLiteral("分离失败：") + failure);
        return {index, false, {}, {}, failure};
    }
    const QString voice = QDir(out_dir).absoluteFilePath(QStringLiteral("vocals.wav"));
    const QString back = QDir(out_dir).absoluteFilePath(QStringLiteral("instrumental.wav"));
    const double length = seconds_of(piece);
    // Both tracks must nearly reach the length of the piece: for 60 s each needs at least 59.9 s.
    // A missing file counts as -1 s and fails the test.
    if (seconds_of(voice) >= length - kShortTolerance && seconds_of(back) >= length - kShortTolerance)
        return {index, true, voice, back, {}};
    dev_log(QStringLiteral("分离失败：") + lines.join(QLatin1Char('\n')));
    return {index, false, {}, {}, QStringLiteral("分离失败")};
}

// Makes a 16-bit stereo WAV without video. The second value is the output path on success and the
// tail of ffmpeg's error text on failure.
std::pair<bool, QString> SepThread::convert_audio_to_44100(const QString &input_path, const QString &output_path,
                                                           const std::atomic_bool *stop)
{
    const utool::ChildRun run = utool::run_ffmpeg_child(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-y"), QStringLiteral("-i"), QFileInfo(input_path).absoluteFilePath(), QStringLiteral("-vn"),
         QStringLiteral("-acodec"), QStringLiteral("pcm_s16le"), QStringLiteral("-ar"), QStringLiteral("44100"),
         QStringLiteral("-ac"), QStringLiteral("2"), QFileInfo(output_path).absoluteFilePath()},
        -1, stop);
    if (run.ok()) {
        dev_log(QStringLiteral("成功转换为 44100Hz：") + output_path);
        return {true, output_path};
    }
    const QString err = run.error_text();
    dev_log(QStringLiteral("音频转换失败: ") + err);
    return {false, enginejob::tail(err, 100)};
}

void SepThread::_result_error(const QString &message)
{
    // Stopping makes the running step fail, so its error text is replaced by the one for a stop.
    const QString text = stopRequested() ? QStringLiteral("线程已停止") : message;
    _reload_status();
    emit run_error_message(text);
}

void SepThread::_reload_status()
{
    // Clearing the name makes repeated calls harmless: after _result_error has run, the call in
    // run_sep finds it empty and deletes nothing.
    if (!m_work_dir.isEmpty())
        utool::delete_dir(m_work_dir);
    m_work_dir.clear();
    const QString temppath = utils_app.temppath.value_or(QString());
    if (!temppath.isEmpty())
        QDir().mkpath(temppath);
}

void SepThread::stop()
{
    if (!_is_runing) {
        // Called from another thread than the separation's: its work folder is left to it.
        emit run_error_message(QStringLiteral("没有任务正在进行"));
        return;
    }
    // Only asks for the stop; the thread doing the separation notices the flag and cleans up after
    // itself.
    requestStop();
}
