#pragma once

#include "component/panels/proofreadpanel.h"
#include "component/panels/transcriptionpanel.h"
#include "component/veskbase.h"
#include "config/language.h"
#include "formats/srtrow.h"
#include "json/orderedjson.h"
#include "server/steps/transcribestep.h"
#include "ui_asrview_ui.h"
#include "utils/subtitle/rowtimeline.h"
#include "utils/subtitle/subtitlefiles.h"

#include "kit/teachingtip.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class LoadtextWidget;
class MediaPlayBarBase;
class QPlainTextEdit;
class QShortcut;
class QThread;
class SubtitleSaveStep;
class SubTableWidget;
class GridSearch;
class TableSearchBar;
class EmptyView;

// 语音转写: the editor of one media-to-subtitle draft. It transcribes the draft's audio with the
// local engine, shows the subtitles in the grid (start, end, text), proofreads them with the
// online language model, plays rows against the audio, strips punctuation, searches and replaces,
// exports them and saves every edit back to the subtitle file it loaded.
//
// Built in two stages: the constructor makes the form and the state, `_init_start()` (called by
// the subclass's constructor, or by the owner of a plain view) the grid, the search bar, the
// workers and every connection. The subtitle pages' views override the virtual hooks; the
// connections reach their overrides. The code spans asrview_<job>.cpp, one file per job.
class AsrView : public VeskBaseQiwdget,
                protected Ui_AsrViewForm,
                protected ProofreadPanel::Rows,
                protected TranscriptionPanel::Host {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AsrView)
public:
    // `item` is the draft record; it carries `vid` and `draftdir`.
    explicit AsrView(QWidget *parent = nullptr, const QVariantMap &item = {});
    ~AsrView() override;

    void _init_start();
    void _init_drop_list();

    // Opening of a draft (asrview.cpp).
    virtual void add_iteminfo(const QVariantMap &item);
    void on_ComboBox_2(int index);
    void on_checkbox_2_toggled(bool checked);
    void show_bus_message(const QString &message);
    void showTeachingTip(const QString &message, QWidget *target = nullptr, int duration = 2000,
                         kit::TeachingTipTailPosition tailPosition = kit::TeachingTipTailPosition::TOP);

    // The transcription job (asrview_transcribe.cpp): the panel runs it, the view checks, asks
    // and takes its outcome.
    TranscriptionPanel *transcription_panel() const { return m_transcription_panel; }
    void _on_tiquzimu() override;
    void _on_Asr_Success(const QString &srtpath) override;
    void _on_Asr_Error(const QString &message) override;
    void _on_Asr_Stop(const QString &message) override;
    void _set_start_view();
    void _set_stop_view();
    // The job's payload from the options as they stand.
    QVariantMap _asr_payload() const;
    // Where a running transcription writes before its file replaces asr_subtitle_file.
    QString transcription_target() const { return new_subtitle_file; }

    // Loading, upload and clearing (asrview_load.cpp).
    void _jiexi_srtfile(const QString &filepath);
    // Reads the file off the user-interface thread; the grid is filled once it is read.
    void init_data();
    void _show_loaded(const subtitlefiles::LoadResult &loaded);
    void _select_table_row(int row = 0);
    virtual void on_upsubtitle_file();
    void _up_filestatus();
    void _up_txt_status();
    void _on_cleartable();
    void _clear_upsub_file();
    void _clear_upbutton();
    void _clear_tables();
    void _delete_tables();
    void _clear_fuction();

    // Proofreading (asrview_proofread.cpp): the panel runs it, the view lends it its grid.
    ProofreadPanel *proofread_panel() const { return m_proofread_panel; }
    virtual void _on_row_batch(int index, const QVariantList &result);
    virtual void _on_finished_all();

    // Synchronised playback (asrview_playback.cpp).
    virtual void _init_audiobar(MediaPlayBarBase *audiobar);
    // A draft without audio has nothing for the rows' play buttons to play.
    void hide_row_play();
    void _on_play_button();
    void _on_play_all();
    void _on_check_clip_progress(int current_pos_ms);
    void on_playfile(int row);
    void _on_play(const srtrow::srt_row &item);
    void _on_check_clip_end(int current_pos_ms);

    // Export, autosave and punctuation (asrview_export.cpp).
    void _save_subtitle_file(const QString &fmt = QStringLiteral("srt"));
    void _save_to_srtfile(const QString &file_path, const QString &fmt, bool jingmo = false);
    void _on_uptable_clicked();
    void _on_clear_fuhao();
    // The silent save of every change to current_subtitle_file (asrview_export.cpp).
    SubtitleSaveStep *save_step() const { return m_save_step; }
    // The export name the save dialog proposes for `fmt`.
    QString _export_file_name(const QString &fmt) const;

    // What the page shows and holds, for its owner to read.
    const QVariantMap &record() const { return item; }
    const QString &draft_vid() const { return vid; }
    const std::optional<QString> &audio_file() const { return audio_path; }
    const QString &transcription_file() const { return asr_subtitle_file; }
    bool has_transcription() const { return asrfile_state; }
    const QString &upload_file() const { return up_subtitle_file; }
    bool has_upload() const { return upfile_state; }
    const QString &transcript_file() const { return txt_subtitle_file; }
    bool has_transcript() const { return txtfile_state; }
    // Where a text transcription writes before its file replaces transcript_file().
    const QString &transcript_target() const { return new_txt_file; }
    const QList<srtrow::srt_row> &rows() const { return zimudata; }
    bool job_running() const { return run_thread; }
    bool proofread_complete() const { return trans_state; }
    MediaPlayBarBase *play_bar() const { return audiobar; }
    bool playing() const { return play_state; }
    bool playing_list() const { return _zimudata_intervals.has_value(); }
    std::optional<qint64> clip_end() const { return _clip_end_ms; }
    const QList<LanguageEntry> &languages() const { return languagedata; }
    SubTableWidget *subtitle_table() const { return _SubTableWidget; }
    ::EmptyView *empty_view() const { return EmptyView; }
    QPlainTextEdit *text_editor() const { return PlainTextEdit; }
    LoadtextWidget *progress_overlay() const { return loadtext; }

signals:
    void upsrt_count(const QString &vid, int count);
    void play_bus(const QVariantMap &item);

private:
    TranscriptionPanel *m_transcription_panel = nullptr;
    ProofreadPanel *m_proofread_panel = nullptr;
    SubtitleSaveStep *m_save_step = nullptr;
    // The grid's search and replace, made with the grid.
    GridSearch *search = nullptr;

    QString asr_subtitle_file;
    bool asrfile_state = false;
    QString up_subtitle_file;
    bool upfile_state = false;
    // Where a transcription writes its result; it replaces asr_subtitle_file only on success, so
    // a failed or stopped run leaves the earlier result in place.
    QString new_subtitle_file;
    // The file the next init_data reads.
    QString file_path;
    bool srt_state = false;
    bool trans_state = false;

    QList<srtrow::srt_row> zimudata;
    bool run_thread = false;

    bool play_state = false;
    // The running list playback's rows from its first row on, looked up by position.
    std::optional<RowTimeline> _zimudata_intervals;
    std::optional<qint64> _clip_end_ms;
    int _last_selected_row = -1;

    // The language table with "多语种" (detect, no name) at 1, parallel to the panel's ComboBox_2.
    QList<LanguageEntry> languagedata;
    QStringList langTitleList;

    SubTableWidget *_SubTableWidget = nullptr;

    // Page state no step owns: the audio's working copies, the loaded file, the language notice
    // and the search bar.
    QString audio_path_16k;
    QString audio_sep_back;
    QString audio_sep_voice;
    // The file the grid was loaded from, which every edit is saved back to; empty while the grid
    // holds nothing loaded.
    QString current_subtitle_file;
    bool ComboBox_2_tips = false;
    TableSearchBar *search_bar = nullptr;

    QMetaObject::Connection m_clip_progress;
    QMetaObject::Connection m_clip_end;

protected:
    // The state the media tools' views read and set as well.
    QVariantMap item;
    QString vid;
    std::optional<QString> audio_path;
    QString txt_subtitle_file;
    // Where a text transcription writes; it replaces txt_subtitle_file only on success.
    QString new_txt_file;
    bool txtfile_state = false;
    int zimuCount = 0;
    int batch_size = 50;
    MediaPlayBarBase *audiobar = nullptr;
    LoadtextWidget *loadtext = nullptr;
    QPlainTextEdit *PlainTextEdit = nullptr;
    QString empty_desc_text = QStringLiteral("请先转写字幕");
    ::EmptyView *EmptyView = nullptr;
    QShortcut *shortcut_search = nullptr;
    QShortcut *shortcut_delete = nullptr;

    // Starts a transcription of `payload`; the busy view is the caller's. A text run (no
    // `out_srt_path`) keeps its result as `text_keep` says.
    void _start_transcription(const QVariantMap &payload, TranscribeStep::Keep text_keep = {});
    // The checks before a transcription starts: one job at a time, the CPU notice, a language.
    bool _start_allowed();
    // Asks before a new run replaces the rows or the stored result; false: the user declined.
    bool _confirm_replacing(const QString &rows_question, const QString &file_question);
    // Busy view and worker start; the rows shown stay behind the progress until the result is in.
    void _start_asr_job(const QVariantMap &payload);
    // A job that ends without a new result gives the earlier result back its place.
    virtual void _restore_after_job();
    // The transcription panel's view of the page (asrview_transcribe.cpp).
    ::EmptyView &transcription_progress_view() override;
    void _init_transcription_panel();
    // The proofreading panel's view of the grid (asrview_proofread.cpp).
    bool proofread_blocked() const override;
    bool proofread_has_texts() override;
    std::optional<proofreadrun::Request> proofread_request() override;
    void proofread_batch(int index, const QVariantList &result) override;
    void proofread_started() override;
    void proofread_ended() override;
    void proofread_done() override;
    LoadtextWidget *proofread_overlay() const override;
    // Made with the page's controls; placed where its buttons stand in the form.
    void _init_proofread_panel();

    // A transcription's cues, as its file `filepath` holds them, fill the grid.
    void _show_cues(const QString &filepath, const QList<srtparser::SrtCue> &cues);
    void _init_save_step();
    // Rebuilds zimudata from the grid.
    void _rows_from_grid();
    // While a job runs, row splits and deletions are refused: answers and results address rows
    // by the numbers they had when the job started.
    void _lock_row_edits(bool locked);
    void _disconnect_position_handlers();
};
