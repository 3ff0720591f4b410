#pragma once

#include "component/veskbase.h"
#include "formats/srtfile.h"
#include "formats/srtrow.h"
#include "json/orderedjson.h"
#include "server/steps/dubrunstep.h"
#include "ui_dubview_ui.h"
#include "utils/jsonmanager.h"
#include "utils/subtitle/rowtimeline.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class DubRunPresenter;
class DubSubTableWidget;
class EmptyView;
class QShortcut;
class QTimer;
class SubtitleSaveStep;
struct SubtitleSave;

namespace subtitlefiles {
struct ExportResult;
}
class SimpleMediaPlayBar;
class GridSearch;
class TableSearchBar;
namespace kit {
class BodyLabel;
class PushButton;
class TransparentToolButton;
}

// 配音编辑器: the work area of one dubbing draft. It holds the segment list (kept in the draft's
// srt_dub_data.json), the dubbing mode with its voice or clone reference, the emotion control,
// the speech job of the engine, playback of the finished track segment by segment, its export
// and search and replace over the segments.
//
// The dubbing pages subclass it and implement `_http_tts_post`; only the subtitle page calls
// `init_tables`. The code spans dubview_<job>.cpp, one file per job.
class DubView : public VeskBaseQiwdget, public Ui_DubViewForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DubView)
public:
    // `item` is the draft record; it carries `vid` and `draftdir`.
    explicit DubView(QWidget *parent = nullptr, const QVariantMap &item = {});
    ~DubView() override;

    // Construction and hand-over (dubview.cpp).
    void init_tables();
    void start_dub_init();
    void _init_audiobar(SimpleMediaPlayBar *audiobar, kit::BodyLabel *palyBodyLabel);
    void _init_success_wav(bool state);
    bool _close_stop_thread();

    // Segment list and draft file (dubview_segments.cpp).
    void init_srt_data_list();
    // The page's loading of a draft's segments: the draft file when it exists (the table fills
    // 300 ms later), else the subtitle file at srt_file_path, read off the user-interface thread
    // (the table fills when it has landed). False when the draft file cannot be read (the user is
    // told and the spinner stops).
    bool _load_segments();
    void init_data();
    void _select_table_row(int row = 0);
    void _on_uptable_clicked();
    void _on_delete_clicked(int del_row);
    void _on_cut_srt_data(const QVariantMap &data);
    // Rebuilds the list from the table and hands it to the save; false without a file or table.
    bool _save_to_srtfile(const QString &file_path);
    // The draft's list as the save writes it; every change of the list goes through save_step.
    SubtitleSave _draft_save() const;

    // Dubbing modes, voices and clone reference (dubview_voice.cpp).
    virtual void _select_voice_type(const QString &key, const QString &title);
    void _up_select_voice();
    void _on_soundselect_All();
    void _on_soundselect_Box(int index);
    void _up_fayanren_tables(const ojson::Value &voices, int index);
    QString _get_wav_file();
    void _on_up_clone_path();
    void _up_clone_status(bool state, const QString &up_clone_path = QString());
    void _on_close_clonepath();
    void play_audio_path();
    void _on_open_ttsconfig();
    void on_TransparentToolButton_dub_5();
    // Deletes a file the draft owns, retrying while another handle holds it. Paths outside the
    // draft folder are refused: they come from stored records.
    void safe_delete_file(const QString &file_path, int max_retries = 3);

    // Emotion control (dubview_emotion.cpp).
    virtual void init_emo_view();
    void _select_emo_type(qint64 key, const QString &title);
    void on_editing_finished();
    void on_DoubleSpinBox_dub_1_changed(double value);
    void _on_up_emo_audio_path();
    void _up_emo_audio_status(bool state, const QString &emo_audio_path = QString());
    void _on_close_emo_clonepath();
    void play_emo_audio_path();
    void on_TransparentToolButton_dub_6();

    // The speech job (dubview_job.cpp).
    void _on_start_tts();
    virtual void _http_tts_post();
    // Asked after the checks and before anything of a finished dubbing is touched: false when
    // the page has nothing to dub (it has told the user), and the start ends there.
    virtual bool _check_rows_to_dub();
    virtual void _set_dub_start_view();
    virtual void _set_dub_stop_view();
    void _stop_tts_http();
    virtual void _tts_on_run_progress(int porgess);
    virtual void _tts_on_run_ing_message(const QString &msg);
    virtual void _tts_on_run_item_success(int row, const QString &successpath);
    // A row the run could not dub: it loses its earlier clip and keeps the error to show.
    void _tts_on_run_item_error(int row, const QString &error);
    virtual void _tts_on_success(const QString &final_output_path);
    void _tts_on_error_message(const QString &err_msg);
    void _tts_on_stop();
    void on_tts_sinle_bus(int row);
    void on_playfile(int row);
    void _play_dub_success_wav();

    // Segment playback (dubview_playback.cpp).
    void _on_play_all();
    void _on_play(const srtrow::srt_row &item);
    void _on_check_clip_progress(int current_pos_ms);
    void _on_check_clip_end(int current_pos_ms);
    void _on_player_state_changed(const QString &wavpath, bool is_playing);
    // Where each segment plays in the bar's audio: on the finished track the clips lie back to
    // back, so their own lengths place them; on any other source the subtitle times do.
    QList<RowTimeline::Span> _playback_spans() const;

    // Export (dubview_export.cpp).
    void _save_audio_file(const QString &ext);

    // The grid's search and replace, made with the grid.
    GridSearch *search = nullptr;

    // Restore of the draft's settings (dubview_restore.cpp). False when a stored value could not
    // be read: the user has been told, and the page does not go on to load the segments.
    virtual bool add_iteminfo(const QVariantMap &item);

    bool run_thread = false;
    DubSubTableWidget *_DubSubTableWidget = nullptr;
    QList<srtrow::srt_row> srt_data_list;
    std::optional<srtrow::srt_row> get_tts_single;
    QString dub_wav_path;
    QString clone_wav_path;
    QString srt_file_path;
    ojson::Value select_voice = ojson::Value::object();
    ojson::Value _tts_type;
    ojson::Value emo_json;
    SimpleMediaPlayBar *audiobar = nullptr;
    kit::BodyLabel *_palyBodyLabel = nullptr;
    QVariantMap item;
    QString vid;
    QString flow_srt_path;
    QString success_cut_dir;
    std::unique_ptr<JsonManager> jsonmanager;
    // Every write of the list goes through it (dubview_segments.cpp).
    SubtitleSaveStep *save_step = nullptr;
    bool play_state = false;
    ::EmptyView *EmptyView = nullptr;
    // The speech job; its end, rows and progress come back through the hooks above, which hand
    // them to the presenter that every dubbing page shares.
    DubRunStep *dub_run = nullptr;
    std::unique_ptr<DubRunPresenter> dub_presenter;
    QShortcut *shortcut_search = nullptr;
    QShortcut *shortcut_delete = nullptr;
    bool is_play_yinse = false;

    std::optional<qint64> _clip_end_ms;


signals:
    void play_bus(const QVariantMap &item);
    void upsrt_count(const QString &vid, int count);

protected:
    // Page state no step owns: the draft folder, the list file's path, the search bar, and the
    // rows the preview follows.
    QString draftdir;
    QString srt_dub_data_path;
    TableSearchBar *search_bar = nullptr;
    std::optional<RowTimeline> _zimudata_intervals;
    int _last_selected_row = -1;
    // For the dubbing pages: without `start_dub_init`, which the page calls at the end of its own
    // constructor so that its overrides (init_emo_view) are the ones that run.
    DubView(QWidget *parent, const QVariantMap &item, bool run_start_dub_init);

    // The job's inputs as every page hands them: copies of the editor's records, so nothing the
    // worker holds is shared with the page while it runs.
    DubRunInputs _run_inputs(const QList<srtrow::srt_row> &to_dub, bool merge) const;

    // A file path inside this draft's folder (canonical), or empty.
    QString _inside_draft(const QString &path) const;
    // Copies the chosen reference recording `from` byte for byte into the draft under `name`
    // (replacing an earlier copy, the source's times kept). The copy's path; empty when the copy
    // failed (the user is told).
    QString _upload_reference(const QString &from, const QString &name);
    // Starts the preview of a reference recording, or stops whichever reference preview plays.
    void _toggle_reference_preview(const QString &path, kit::TransparentToolButton &button);
    // An upload button and the buttons that come with an uploaded reference (listen, clear).
    static void _show_reference(kit::PushButton &upload, bool uploaded, const QString &uploaded_text,
                                const QString &upload_text, const QList<QWidget *> &with_upload);

private:
    // Row deletions and splits are refused while a job runs: results address rows by position.
    void _lock_row_edits(bool locked);
    void _disconnect_position_handlers();
    void _emit_record(const QString &field, const ojson::Value &record);
    void _emit_select_voice();
    void _emit_tts_type();
    void _emit_emo_json();

    // What the last read of the subtitle file left out or told, with the count once the rows are shown.
    srtfile::ReadNotes m_read_notes;
    // The silent save of table edits (dubview_segments.cpp).
    void _rows_from_table();
    void _on_autosaved(const subtitlefiles::ExportResult &saved);
    QMetaObject::Connection m_clip_progress;
    QMetaObject::Connection m_clip_end;
};
