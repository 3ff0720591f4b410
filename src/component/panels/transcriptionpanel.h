#pragma once

#include "server/steps/transcribestep.h"
#include "ui_transcriptionpanel.h"

#include <QString>
#include <QVariantMap>
#include <QWidget>

class EmptyView;

// 转写: the transcription run of a page: its start and stop buttons, the busy view's texts and
// the run itself. The page checks and asks before a run, builds its payload and takes its
// outcome through Host; the panel starts, stops and ends the run.
class TranscriptionPanel final : public QWidget, public Ui_TranscriptionPanelForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TranscriptionPanel)
public:
    // What a page lends the run, under the names the pages give these steps.
    class Host {
    public:
        virtual ~Host() = default;
        // The start button was pressed: the page's checks, question and start.
        virtual void _on_tiquzimu() = 0;
        // Where the run's texts and progress show.
        virtual EmptyView &transcription_progress_view() = 0;
        // The run's one end: its result kept at `path`, a failure, a stop (with the text to show).
        virtual void _on_Asr_Success(const QString &path) = 0;
        virtual void _on_Asr_Error(const QString &message) = 0;
        virtual void _on_Asr_Stop(const QString &message) = 0;
    };
    // Which job the page runs, for the two buttons.
    enum class Busy { Idle, Transcribing, OtherJob };

    // `item`: the draft record the engine works on; `start_text`: the start button's text.
    TranscriptionPanel(QWidget *parent, const QVariantMap &item, Host &host, const QString &start_text);
    ~TranscriptionPanel() override;

    TranscribeStep &step() const { return *m_step; }
    // The texts of the busy view's title, the stop button and the worker's job name.
    void set_texts(const QString &busy_title, const QString &stop_text, const QString &run_title);
    const QString &busy_title() const { return m_busy_title; }
    const QString &stop_text() const { return m_stop_text; }

    // Transcribing: stop shown, start hidden; another job: both hidden; idle: start shown, and
    // the stop button ready for the next run.
    void set_busy(Busy busy);
    // Asks before the run is stopped.
    void confirm_stop();

private:
    TranscribeStep *m_step;
    QString m_busy_title = QStringLiteral("正在转写字幕··");
    QString m_stop_text = QStringLiteral("停止转写");
};
