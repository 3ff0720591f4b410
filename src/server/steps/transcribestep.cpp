#include "server/steps/transcribestep.h"

#include "server/engine/asrthread.h"

TranscribeStep::TranscribeStep(QObject *parent, const QVariantMap &item) : StepController(parent)
{
    m_asr = new AsrThread(nullptr, item);
    own_worker(m_asr, [this] {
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
    connect(m_asr, &AsrThread::run_success, this, [this](const QString &path) { finish(End::Done, path); });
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

bool TranscribeStep::start(const QVariantMap &payload)
{
    if (running())
        return false;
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
