#pragma once

#include "formats/srtrow.h"
#include "json/orderedjson.h"
#include "server/steps/dubrunstep.h"
#include "ui_dubpanel.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class DubPanelPage;
class DubRunPresenter;
class SimpleMediaPlayBar;
namespace kit {
class BodyLabel;
class TransparentToolButton;
}

// The dubbing step's controls as every dubbing page shows them: the dubbing mode with its voice
// or clone reference, the emotion control, the run's start and stop with its progress, the
// finished track's player and export, and one row dubbed again or listened to. It keeps the
// step's choices and its run; the page gives its rows and its part of a run through DubPanelPage.
class DubPanel final : public QWidget, private Ui_DubPanelForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DubPanel)
public:
    // Where the pages differ.
    struct Options {
        // The workbench: the clone mode speaks the video's own sound (no reference upload), and
        // the emotion may follow the video's.
        bool video_source = false;
        // The text page: one segment in one fixed voice; no mode or emotion menu, no dubbed rows
        // to skip, no progress while it runs.
        bool one_text = false;
        // The workbench's rows always carry `dub_error`; the editors' only once a row failed.
        bool rows_carry_error = false;
        // A one-row redo names the row by its translation.
        bool redo_by_translation = false;
        // The record's fields of the voice, the mode, the emotion and the finished track.
        struct Fields {
            QString voice, mode, emotion, track;
        } fields;
        // What the audio export's failure is logged under.
        QString export_error_id;
    };

    DubPanel(QWidget *parent, Options options);
    ~DubPanel() override;

    // Binds the panel to its page and the draft's folder, where the clips, the references and
    // the finished tracks go; from here on rows dubbed reach the page.
    void bind(DubPanelPage &page, const QString &draftdir);
    // The page dubs: the run exists from here on.
    void make_run();
    bool has_run() const { return m_run != nullptr; }

    // The step's choices and run, as the page's own part of a run reads them.
    const ojson::Value &select_voice() const { return m_voice; }
    const ojson::Value &_tts_type() const { return m_mode; }
    const ojson::Value &emo_json() const { return m_emotion; }
    const QString &dub_wav_path() const { return m_track; }
    const QString &clone_wav_path() const { return m_clone; }
    const QString &success_cut_dir() const { return m_clip_dir; }
    // The row a one-row redo dubs, during the page's _http_tts_post only.
    const std::optional<srtrow::srt_row> &get_tts_single() const { return m_single; }
    bool run_thread() const { return m_running; }
    DubRunStep *dub_run() const { return m_run; }
    // Where the run's reports go; there once the panel is bound.
    DubRunPresenter &dub_presenter() const { return *m_presenter; }
    // The page's option boxes: skip dubbed rows, separate the voice, speak the source text.
    bool skips_dubbed() const;
    bool separates_voice() const;
    bool speaks_source() const;
    // The job's inputs over `to_dub`: copies of the choices and rows, nothing shared with the worker.
    DubRunInputs _run_inputs(const QList<srtrow::srt_row> &to_dub, bool merge) const;

    // The draft's stored choices put back: the voice, the emotion and mode when stored (each
    // record's title shown as `shown_*`), and the finished track when it is a file.
    struct Stored {
        ojson::Value voice = ojson::Value::object();
        std::optional<ojson::Value> emotion = std::nullopt;
        std::optional<ojson::Value> mode = std::nullopt;
        QString track = {};
    };
    void restore(const Stored &stored);
    // The finished track shown and offered again, when it is a file.
    void restore_track(const QString &track);
    // The fixed voice, as the voice picker hands it over.
    void choose_voice(const ojson::Value &voice);
    void _select_voice_type(const QString &key, const QString &title);
    void _select_emo_type(qint64 key, const QString &title);

    // The page's finished-track bar and its label; the panel shows the track there.
    void _init_audiobar(SimpleMediaPlayBar *bar, kit::BodyLabel *label);
    SimpleMediaPlayBar *audiobar() const { return m_bar; }
    kit::BodyLabel *track_label() const { return m_bar_label; }
    void _init_success_wav(bool state);
    void _play_dub_success_wav();
    void _save_audio_file(const QString &ext);

    // A row's buttons in the table: dub it again, listen to its clip, pick its voice.
    void on_tts_sinle_bus(int row);
    void on_playfile(int row);
    void _on_soundselect_Box(int index);

    // A reference preview: starts `path`, or stops whichever preview plays. The workbench's own
    // upload preview shares it, so one press stops any of them.
    void toggle_preview(const std::optional<QString> &path, kit::TransparentToolButton &button);
    // The player's preview of `wavpath` started or ended; `own` is the page's button for it.
    void follow_preview(const QString &wavpath, bool playing, kit::TransparentToolButton *own = nullptr,
                        const std::optional<QString> &own_path = std::nullopt);

    // The page closes: the previews stop and the speech server ends.
    void close_run();
    // The page searches its rows: the panel's search button shows and asks for it.
    void offer_search();

signals:
    // The search button of the panel's row was pressed.
    void search_requested();
    // The separation box was ticked or cleared.
    void separation_toggled(bool checked);

private:
    void _init_controls();
    void _on_start_tts();
    void _stop_tts_http();
    void _show_busy();
    void _show_idle();
    void _show_progress(int percent);
    void _show_text(const QString &text);
    void _store(const QString &field, const ojson::Value &record);
    void _store_voice();
    void _store_mode();
    void _store_emotion();
    void _up_select_voice();
    void _on_soundselect_All();
    void _on_up_clone_path();
    void _up_clone_status(bool state, const QString &path = QString());
    void _on_close_clonepath();
    void _on_up_emo_audio_path();
    void _up_emo_audio_status(bool state, const QString &path = QString());
    void _on_close_emo_clonepath();
    void on_editing_finished();
    void on_DoubleSpinBox_dub_1_changed(double value);
    void _on_open_ttsconfig();
    void _explain_modes();
    void _explain_emotions();
    void _on_player_state_changed(const QString &wavpath, bool playing);
    // A cleared reference: its preview stops and the draft's copy goes.
    void _drop_reference(const QString &path);
    // A file of the draft's own folder, or empty.
    QString _inside_draft(const QString &path) const;

    Options m_options;
    DubPanelPage *m_page = nullptr;
    QString m_draftdir;
    QString m_clip_dir;
    DubRunStep *m_run = nullptr;
    // Shows the run's rows and end; it outlives the run, whose last report may reach it.
    std::unique_ptr<DubRunPresenter> m_presenter;
    ojson::Value m_voice = ojson::Value::object();
    ojson::Value m_mode;
    ojson::Value m_emotion;
    QString m_track;
    QString m_clone;
    std::optional<srtrow::srt_row> m_single;
    bool m_running = false;
    SimpleMediaPlayBar *m_bar = nullptr;
    kit::BodyLabel *m_bar_label = nullptr;
    // One flag for every preview button: a press while any preview plays only stops it.
    bool m_previewing = false;
};
