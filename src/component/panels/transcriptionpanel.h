#pragma once

#include "config/language.h"
#include "server/steps/transcribestep.h"
#include "ui_transcriptionpanel.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class EmptyView;

// 转写: the transcription step of a page: its options (language, device, vocal separation, line
// split and length), its start and stop buttons, the busy view's texts and the run itself. The
// page checks and asks before a run and takes its outcome through Host; the panel builds the
// payload from its options, starts, stops and ends the run. The option controls are placed by
// the page into its own rows (the page keeps the record's choices from the change signals); the
// start and stop buttons stay in the panel.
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

    // Where the pages' option controls differ.
    struct Options {
        QString start_text;
        // The language box's object name on its page.
        QString language_box_name = QStringLiteral("ComboBox_2");
        int language_min_width = 101;
        int language_max_width = 160;
    };

    // `item`: the draft record the engine works on.
    TranscriptionPanel(QWidget *parent, const QVariantMap &item, Host &host, const Options &options);
    ~TranscriptionPanel() override;

    // The language box under the workbench's name.
    kit::ComboBox *&ComboBox_4 = ComboBox_2;

    // Fills the language box from `languages` at the record's `position` and sets the vocal
    // separation, before the change signals are connected, so restoring stores nothing.
    void restore_options(const QList<LanguageEntry> &languages, int position, bool separation);
    // False, with the list opened and a notice, while no language is chosen.
    bool language_chosen();
    // The engine's name of the chosen language; "Auto" (detect) where the choice has none known.
    QString language_name() const;
    QString device() const;
    bool separation() const;
    // The subtitle run's payload from the options as they stand.
    QVariantMap payload(const std::optional<QString> &audio_path, const QString &out_srt_path) const;
    // Shows the line length only with "自定义长度".
    void on_duanju_changed(int index);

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

signals:
    // The user changed an option the record keeps.
    void language_changed(int index);
    void separation_toggled(bool checked);

private:
    // The start and stop buttons and the run, with the busy view's feed.
    void init_run(const QVariantMap &item, Host &host, const QString &start_text);
    TranscribeStep *m_step;
    QList<LanguageEntry> m_languages;
    QString m_busy_title = QStringLiteral("正在转写字幕··");
    QString m_stop_text = QStringLiteral("停止转写");
};
