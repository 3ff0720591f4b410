/*
 * Turns the signals of one engine worker into progress, texts and the end of a run. start() notes
 * where the result is written and where it is kept, then launches once the worker is idle. A
 * success report goes to _finish_with(), which checks the result, moves it if needed and chooses
 * between Done and Failed.
 */
#include "server/steps/transcribestep.h"

#include "config/devlog.h"
#include "server/engine/asrthread.h"
#include "utils/media/fileutil.h"
#include "utils/records/payload.h"

#include <QFileInfo>

TranscribeStep::TranscribeStep(QObject *parent, const QVariantMap &item) : StepController(parent)
{
    m_asr = new AsrThread(nullptr, item);
    own_worker(m_asr, [this] {
        // Only an error emitted directly inside stop() is ignored; one that comes through the
        // event loop arrives after the flag is cleared and fails the run.
        m_asking_stop = true;
        m_asr->stop();
        m_asking_stop = false;
    });
    connect(m_asr, &AsrThread::run_progress, this, [this](int percent) {
        if (reporting())
            emit progress(percent);
    });
    connect(m_asr, &AsrThread::run_ing_message, this, [this](const QString &text) {
        if (reporting())
            emit progress_text(text);
    });
    connect(m_asr, &AsrThread::run_success, this, [this](const QString &path) { _finish_with(path); });
    connect(m_asr, &AsrThread::run_error_message, this, [this](const QString &message) {
        if (!m_asking_stop)
            finish(End::Failed, message);
    });
    connect(m_asr, &AsrThread::run_stop, this, [this](const QString &message) { worker_reported_stop(message); });
}

TranscribeStep::~TranscribeStep()
{
    // The stop reaches into this controller's own flag.
    shutdown();
}

bool TranscribeStep::start(const QVariantMap &payload, Keep keep)
{
    if (running())
        return false;
    m_written = records::payload::out_srt_path(payload);
    if (m_written.isEmpty())
        m_written = records::payload::output_txt_path(payload);
    m_keep = std::move(keep);
    // The lambda holds copies of the payload and title, so a run_title changed during the wait
    // does not alter this run.
    launch_when_idle(
        [this, payload, title = run_title] {
            m_asr->payload = payload;
            m_asr->run_title = title;
        },
        kPreviousRunWaitMs, QStringLiteral("上一次转写仍在结束，请稍后再试"));
    return true;
}

QString TranscribeStep::stopped_text(const QString &message)
{
    return message.isEmpty() ? QStringLiteral("任务已停止") : message;
}

void TranscribeStep::_finish_with(const QString &path)
{
    // A late report of an earlier run moves no file.
    if (!reporting())
        return;
    if (m_keep.file.isEmpty())
        return finish(End::Done, path);
    const QString failure = m_keep.failure_text.isEmpty() ? kResultNotSavedText : m_keep.failure_text;
    // The reported path only has to be there: the file checked is the one the run was told to write.
    const bool aside = !m_written.isEmpty() && QFileInfo(m_written).absoluteFilePath() != QFileInfo(m_keep.file).absoluteFilePath();
    // With m_written at /tmp/a.srt and the kept file at /v/a.srt, the first is checked and later
    // moved; if the payload names no path or the same one, the kept file is checked and nothing
    // moves.
    const QString result = aside ? m_written : m_keep.file;
    if (path.isEmpty() || !QFileInfo(result).isFile())
        return finish(End::Failed, failure);
    // Runs after the existence check, so a run that left no file does not disturb the page's
    // queued writes.
    if (m_keep.before_replace)
        m_keep.before_replace();
    QString error;
    if (aside && !utool::move_file_over(m_written, m_keep.file, &error)) {
        dev_log(QStringLiteral("转写结果无法替换旧字幕: ") + error);
        return finish(End::Failed, failure);
    }
    finish(End::Done, m_keep.file);
}
