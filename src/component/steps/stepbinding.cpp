/*
 * Connects step controllers' signals to a page's widgets and callbacks, and guards the start and
 * stop of a run. The binding functions hang their connections on `context`, so these end with it
 * or with the step. They are meant to be called once per step, as a second call would connect
 * everything again and run the handlers twice. A translation start goes through
 * translation_start_key first and start_translation after it.
 */
#include "component/steps/stepbinding.h"

#include "bus/signalbus.h"
#include "utils/messages/message.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "widgets/emptyview.h"

#include "kit/infobar.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

#include <memory>

namespace stepbinding {

namespace {
const QString kStillEnding = QStringLiteral("上一次翻译仍在结束，请稍后再试");
}  // namespace

void bind(StepController &step, QObject *context, QAbstractButton &stop_button, const QString &rest_text, Ends ends)
{
    // The slots keep this bare pointer, so the button must live as long as `context` or the step.
    QAbstractButton *button = &stop_button;
    QObject::connect(&step, &StepController::stop_asked, context, [button] {
        button->setText(QStringLiteral("正在停止"));
        button->setEnabled(false);
    });
    QObject::connect(&step, &StepController::ended, context,
                     [button, rest_text, ends](StepController::End how, const QString &message) {
                         button->setText(rest_text);
                         button->setEnabled(true);
                         // Handlers are called without a check, and an empty std::function throws,
                         // so a page must set all three.
                         switch (how) {
                         case StepController::End::Done: ends.done(); break;
                         case StepController::End::Stopped: ends.stopped(); break;
                         case StepController::End::Failed: ends.failed(message); break;
                         }
                     });
}

void bind_transcription(TranscribeStep &step, QObject *context, EmptyView &progress_view, TranscriptionEnds ends)
{
    QObject::connect(&step, &TranscribeStep::progress, &progress_view, &EmptyView::show_pros);
    QObject::connect(&step, &TranscribeStep::progress_text, context, ends.progress_text);
    QObject::connect(&step, &StepController::ended, context, [ends](StepController::End how, const QString &message) {
        switch (how) {
        // The message means something different for each end: a path for Done, a reason for
        // Failed, and for Stopped the input from which stopped_text makes the shown text.
        case StepController::End::Done: ends.done(message); break;
        case StepController::End::Failed: ends.failed(message); break;
        case StepController::End::Stopped: ends.stopped(TranscribeStep::stopped_text(message)); break;
        }
    });
}

void confirm_stop(StepController &step, QAbstractButton &stop_button, const QString &stop_text)
{
    const bool confirmed = showMessageUntil(QStringLiteral("确定要") + stop_text + QStringLiteral("吗？"),
                                            [&step](QDialog &question) {
                                                // With the dialog as context, the connection goes
                                                // when the question does, so later runs cannot reach
                                                // a dead dialog.
                                                QObject::connect(&step, &StepController::ended, &question, &QDialog::reject);
                                            });
    if (!confirmed)
        return;
    // The run may have ended while the question was open: the controls are then at rest already.
    if (!step.running())
        return;
    // A run still waiting for the previous one ends inside stop(), and its end restores the button.
    stop_button.setText(QStringLiteral("正在停止"));
    stop_button.setEnabled(false);
    step.stop();
}

void bind_progress(TranslationStep &step, QObject *context, std::function<void(double percent)> show,
                   std::function<void(const QString &text)> show_text)
{
    struct Shown {
        double percent = 0;
    };
    // The slots below share this one value, which lets a waiting notice repeat the latest
    // progress, whether it came from rows or batches.
    const auto shown = std::make_shared<Shown>();
    // Without this reset, a notice arriving before a new run's first progress would show the
    // previous run's percentage.
    QObject::connect(&step, &StepController::started, context, [shown] { shown->percent = 0; });
    QObject::connect(&step, &TranslationStep::row_progress, context, [show, shown](int percent) {
        shown->percent = percent;
        emit signalBus.taskbarProgress(percent);
        show(percent);
    });
    QObject::connect(&step, &TranslationStep::batch_progress, context, [show, shown](double percent) {
        shown->percent = percent;
        show(percent);
    });
    QObject::connect(&step, &TranslationStep::waiting_notice, context, [show_text, shown](const QString &text) {
        // After a batch report of 42.5, a notice puts the text for 42.5 on the first line and
        // itself on the second; an empty notice leaves the progress line alone.
        const QString progress = TranslationJob::progress_text(shown->percent);
        show_text(text.isEmpty() ? progress : progress + u'\n' + text);
    });
    QObject::connect(&step, &TranslationStep::notice, context, [](const QString &text) { InfoToast(text); });
    QObject::connect(&step, &TranslationStep::retry_notice, context, retry_toasts(step, context));
}

std::function<void(const QString &text)> retry_toasts(StepController &step, QObject *context)
{
    // The returned slot and the ended handler share this list. QPointer turns null when a toast is
    // deleted, so one that went by itself is skipped at the end.
    const auto shown = std::make_shared<QList<QPointer<kit::InfoBar>>>();
    QObject::connect(&step, &StepController::ended, context, [shown] {
        for (const QPointer<kit::InfoBar> &bar : std::as_const(*shown)) {
            if (bar)
                bar->close();
        }
        shown->clear();
    });
    return [shown](const QString &text) {
        // Drops the entries of toasts already deleted, so a run with many retries does not grow
        // the list.
        shown->removeAll(nullptr);
        shown->append(QPointer<kit::InfoBar>(InfoToast(text)));
    };
}

// An engaged but empty result means the local model may start, so callers must test the optional
// and not the string. The key is checked before readiness, so one refusal shows one message.
std::optional<QString> translation_start_key(TranslationStep &step, TranslationStep::Engine engine)
{
    QString key;
    if (engine == TranslationStep::Engine::Online) {
        key = settingText(settingkeys::deepseekapi);
        if (key.isEmpty()) {
            pageMessage(QStringLiteral("未配置APIKey，请前往设置页面配置DeepSeek的APIKey"));
            return std::nullopt;
        }
    }
    if (!step.ready(engine)) {
        InfoToast(kStillEnding);
        return std::nullopt;
    }
    return key;
}

bool start_translation(TranslationStep &step, TranslationStep::Run &run)
{
    // The caller's `run` is handed over as an rvalue, so its contents should not be relied on
    // after this call.
    if (step.start(std::move(run)))
        return true;
    InfoToast(kStillEnding);
    return false;
}

}  // namespace stepbinding
