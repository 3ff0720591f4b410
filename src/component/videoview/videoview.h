#pragma once

#include "component/panels/translationrows.h"
#include "component/panels/proofreadpanel.h"
#include "component/panels/transcriptionpanel.h"
#include "component/veskbase.h"
#include "formats/srtfile.h"
#include "formats/srtrow.h"
#include "json/orderedjson.h"
#include "server/steps/translationjob.h"
#include "component/videoview/videoviewform.h"
#include "component/panels/dubpanelpage.h"
#include "component/panels/styleexportpanel.h"
#include "component/tables/fulltext.h"
#include "config/language.h"
#include "utils/subtitle/playheadcue.h"
#include "utils/subtitle/rowtimeline.h"

#include "kit/teachingtip.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>

namespace cuemarkup {
struct Cue;
}
class DubPanel;
class DubTableWidget;
class EmptyView;
class JsonManager;
class LoadtextWidget;
class QAbstractButton;
class QShortcut;
class QThread;
class StandardMediaPlayBar;
struct SubtitleSave;
class SubtitleSaveStep;
class TranscribeStep;
class StyleExportPanel;
class SubtitleOverlayLabel;
class SimpleMediaPlayBar;
class GridSearch;
class TableSearchBar;

namespace subtitlefiles {
struct ExportResult;
struct LoadResult;
}

namespace kit {
class BodyLabel;
class SegmentedWidget;
class TransparentToolButton;
class VideoWidget;
}  // namespace kit

// 视频翻译: the workbench of one video draft. The video plays with a live subtitle overlay; a step
// bar switches transcription, translation, dubbing and style-and-export; the subtitle table below
// is the master copy of the rows, and `srt_data_list` (kept in "srt_dub_data.json") holds the
// same rows with their dubbing fields.
//
// Built in two stages: the constructor makes the form and the state; a page variant sets
// `pivot_data` and the language lists and then calls `_init_start()`, which builds the player,
// the step bar, the table and the steps. The code spans videoview_<job>.cpp, one file per job.
class VideoView : public VeskBaseQiwdget,
                  public DubPanelPage,
                  protected Ui_VideoViewForm,
                  private TranslationRows,
                  protected ProofreadPanel::Rows,
                  protected TranscriptionPanel::Host {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoView)
public:
    struct PivotStep {
        QString key;
        QString title;
    };
    // Which working file the list comes from; at most one at a time.
    enum class Source { None, Asr, Upload, Trans };

    // `item` is the draft record; it carries `vid` and `draftdir`.
    explicit VideoView(QWidget *parent = nullptr, const QVariantMap &item = {});
    ~VideoView() override;

    // Page set-up (videoview.cpp).
    void _init_start();
    void _init_pivot();
    void _init_asr();
    void _init_trans_sub();
    void _init_export();
    void on_page_changed(int index);
    void _on_full_video();
    void on_checkbox_2_toggled(bool checked);
    void showTeachingTip(const QString &message, QWidget *target = nullptr, int duration = 2000,
                         kit::TeachingTipTailPosition tailPosition = kit::TeachingTipTailPosition::TOP);
    // The dubbing variant's languages: the placeholder, Chinese and English, each with the name
    // the engine takes (the engine detects the language of a row with none).
    static QList<LanguageEntry> dubbing_languages();

    // Opening the record and filling the table (videoview_load.cpp).
    virtual void add_iteminfo(const QVariantMap &item);
    void _jiexi_srtfile(const QString &filepath);
    void init_srt_data_list();
    void init_data();
    void _select_table_row(int row = 0);
    void _set_pivot_item(const QString &key);
    void _on_pivot(const QString &key);

    // Saving and export (videoview_save.cpp). True when what was asked is on disk.
    bool _save_to_srtfile(const QString &file_path, const QString &fmt, const QString &style = QStringLiteral("译文在上"),
                          bool jingmo = false);
    void _save_subtitle_file(const QString &fmt = QStringLiteral("srt"));
    void _on_uptable_clicked();
    // The translation becomes the source and its working file is written.
    void up_subcachepath();
    // The working file the silent save writes: the translation over the transcription over the upload.
    QString _silent_save_target() const;

    // Row edits (videoview_rows.cpp).
    void _on_PushButton_2();
    void _on_delete_clicked(int del_row);
    void _on_cut_srt_data(const QVariantMap &data);

    // Clearing, punctuation, pause, deleting (videoview_clear.cpp).
    void _clear_upsub_file();
    void _clear_upbutton();
    void _clear_tables();
    void _on_clear_fuhao(const QString &name = QStringLiteral("all"));
    void video_pause();
    static void safe_delete_file(const QString &file_path, int max_retries = 3);

    // Uploaded subtitle and audio (videoview_upload.cpp).
    void on_upsubtitle_file();
    void _up_filestatus();
    void on_upaudio_file();
    void _clear_upaudio_file();
    void _show_up_audio_view(bool state);

    // Transcription and the busy views (videoview_transcribe.cpp): the panel runs it, the page
    // checks, asks and takes its outcome.
    TranscriptionPanel *transcription_panel() const { return m_transcription_panel; }
    void _on_tiquzimu() override;
    void _on_Asr_Success(const QString &srtpath) override;
    void _on_Asr_Error(const QString &message) override;
    void _on_Asr_Stop(const QString &message) override;
    void _done_asr_hide();
    void _set_start_view();
    void _set_stop_view();
    // The job's payload from the transcription panel's options as they stand.
    QVariantMap _asr_payload() const;

    // Row selection, overlay and clip playback (videoview_playback.cpp).
    void on_row_changed(int row);
    void on_ComboBox_22_changed(const QString &text);
    void _on_play_all();
    void _on_check_clip_progress(int current_pos_ms);
    void _on_play(const srtrow::srt_row &item);
    void _on_check_clip_end(int current_pos_ms);

    // The table and its search and replace (videoview_search.cpp).
    void _toggle_delete_bar();

    // A batch of a translation run's answers, laid into the table.
    void _trans_row_batch(int index, const QList<TranslationJob::Answer> &answers);

    // Proofreading of the source texts: the panel runs it, the page lends it its table
    // (videoview_proofread.cpp).
    void _jiaodui_row_batch(int index, const QVariantList &result);

    // The dubbing step's "不要字幕" switch reaches the panel through here.
    void on_CheckBox_notsub(bool checked);
    // The record a stored JSON text holds; nothing for an empty text or one that is no object.
    static std::optional<ojson::Value> _json_object(const QString &text);

    // The dubbing step (videoview_dub.cpp): its panel, bound to the rows once _init_dub has run;
    // the audio-to-picture alignment of the export and the separated tracks.
    void _init_dub();
    DubPanel *dub_panel() const { return m_dub; }
    void _init_yinhuaduiqi();
    void _on_select_yinhuaduiqi(int index);
    void on_TransparentToolButton_dub_8();
    void on_TransparentToolButton_6();
    // The four audio-to-picture alignment modes {name, title, desc}, in their order.
    static QList<QVariantMap> yinhuaduiqi_modes();
    void _init_audiobar(SimpleMediaPlayBar *bar, kit::BodyLabel *palyBodyLabel);
    void play_up_audio_path();
    void _on_player_state_changed(const QString &wavpath, bool is_playing);

    // The dubbing panel's page (videoview_dubjob.cpp).
    QList<srtrow::srt_row> &dub_rows() override { return srt_data_list; }
    DubTableWidget *dub_table() override { return _DubSubTableWidget; }
    void save_dub_rows() override;
    void let_go_of_dub_rows() override;
    const QVariantMap &dub_record() const override { return item; }
    void store_dub_choice(const QString &field, const QVariant &value) override;
    QStringList dub_named_paths() const override;
    bool page_busy() const override { return run_thread; }
    bool may_start_dub() override;
    // Starts the panel's run with the page's inputs: the video dubbing page's; nothing here.
    void _http_tts_post() override {}
    void _set_dub_start_view() override;
    void _set_dub_stop_view() override;

    // What the page's owner and its tests read of the page's state.
    const QVariantMap &record() const { return item; }
    const QString &draft_vid() const { return vid; }
    const QList<srtrow::srt_row> &rows() const { return srt_data_list; }
    DubTableWidget *table() const { return _DubSubTableWidget; }
    bool dubbing() const { return is_dub; }
    const std::optional<QString> &audio_file() const { return audio_path; }
    const std::optional<QString> &uploaded_audio() const { return audio_up_path; }
    // The subtitle file the rows were read from or written to; the export burns it in.
    const std::optional<QString> &subtitle_file() const { return srt_filepath; }
    const QString &full_text() const { return quanwen.text(srt_data_list); }
    const QVariantMap &alignment() const { return select_yinhuaduiqi; }
    // The owner hands over the record as read back from the database, before it opens it.
    void set_record(const QVariantMap &record) { item = record; }

    // The step page a key shows, whatever steps the bar offers.
    static int page_index(const QString &key);
    // The draft's list of rows with their dubbing fields ("srt_dub_data.json"), and where a
    // running transcription writes before its file replaces the transcript.
    QString list_file() const { return srt_dub_data_path; }
    // Whether the list is taken from the working file of `source` (a translation flags its file
    // beside the one it was made from), and where the draft keeps that file.
    bool source_flag(Source source) const;
    QString working_file(Source source) const;
    QString transcription_target() const { return new_subtitle_file; }
    // The queue every silent save of the table and its list goes through.
    SubtitleSaveStep *save_queue() const { return save_step; }

signals:
    void play_bus(const QVariantMap &item);
    void upsrt_count(const QString &vid, int count);

protected:
    // The steps the step bar offers, in order; a page variant sets them before _init_start.
    QList<PivotStep> pivot_data;
    // The languages the page offers (the translation's targets and the source's ids), and their
    // titles in the same order: the shared list, unless a page variant sets its own before
    // _init_start.
    QList<LanguageEntry> languagedata;
    QStringList langTitleList;
    void set_languages(const QList<LanguageEntry> &languages);
    // The dubbing page: the export asks about rows not yet dubbed.
    bool is_dub = false;
    // The style-and-export card's widgets that the other steps place or drive; they are the panel's.
    QFrame *frame_yinhua_13 = nullptr;
    kit::DropDownPushButton *DropDownPushButton_dub_5 = nullptr;
    kit::TransparentToolButton *TransparentToolButton_dub_8 = nullptr;
    kit::CheckBox *CheckBox_jump = nullptr;
    kit::CheckBox *CheckBox_bgm = nullptr;
    kit::CheckBox *CheckBox_notsub = nullptr;
    kit::PushButton *PushButton_11 = nullptr;
    // The dubbing choices of the record (value2, value3, value4, value6), applied once the
    // dubbing step is set up (videoview_dub.cpp).
    virtual void _load_dub_choices();
    // Sets exactly one source flag (or none).
    void _set_source(Source source);
    void resizeEvent(QResizeEvent *event) override;

private:
    TranscriptionPanel *m_transcription_panel = nullptr;
    int zimuCount = 0;
    int batch_size = 80;
    bool run_thread = false;
    bool sep_state = false;
    QVariantMap item;
    QString vid;
    std::optional<QString> audio_path;
    LoadtextWidget *loadtext = nullptr;
    SubtitleOverlayLabel *subtitle_overlay = nullptr;
    std::optional<QString> audio_up_path;
    QString audio_sep_back;
    QString audio_sep_voice;
    QList<srtrow::srt_row> srt_data_list;
    QString empty_desc_text = QStringLiteral("请先转写字幕或上传已有字幕");
    QVariantList yinhuaDuiqiList;
    QVariantMap select_yinhuaduiqi;
    kit::VideoWidget *videoPlayWidget = nullptr;
    StandardMediaPlayBar *playBar = nullptr;
    kit::SegmentedWidget *pivot = nullptr;
    kit::TransparentToolButton *TransparentToolButton_so = nullptr;
    DubTableWidget *_DubSubTableWidget = nullptr;
    std::optional<QString> srt_filepath;
    FullText quanwen;
    QString deepseekapi;
    GridSearch *search = nullptr;
    ProofreadPanel *proofread_panel = nullptr;
    // The style-and-export step, its own class; _init_export builds it once the overlay exists.
    StyleExportPanel *export_panel = nullptr;
    // Every silent save of the table and its list goes through it (videoview_save.cpp).
    SubtitleSaveStep *save_step = nullptr;
    // Stands in for the table while there are no rows or while they are read ("EmptyView").
    ::EmptyView *EmptyView = nullptr;
    // The flag and the file of `source`; for none, whether no flag is set.
    std::pair<bool, QString> _working(Source source) const;
    // The working files and which of them the list comes from (_set_source).
    bool asrfile_state = false;
    QString asr_subtitle_file;
    bool upfile_state = false;
    QString up_subtitle_file;
    bool transfile_state = false;
    QString trans_subtitle_file;
    // Where a transcription writes; it replaces asr_subtitle_file only once the run succeeded.
    QString new_subtitle_file;
    QString srt_dub_data_path;
    std::unique_ptr<JsonManager> jsonmanager;
    TableSearchBar *search_bar = nullptr;
    QShortcut *shortcut_search = nullptr;
    QShortcut *shortcut_delete = nullptr;
    // The preview of all rows: whether it plays, the rows it follows and where it stops.
    bool play_state = false;
    std::optional<RowTimeline> _zimudata_intervals;
    std::optional<qint64> _clip_end_ms;
    int _last_selected_row = -1;
    bool _up_audio_tips = false;
    // The box the video gets for a resolution text ("1920x1080"); none is the default resolution.
    static QSize video_box(const std::optional<QString> &fenbianlv);
    // The video box's width for the draft's resolution; 0 until the video area is built.
    int m_box_width = 0;
    int m_box_height = 0;
    // The current row changed in the list: the row editor's fields the user has not typed into
    // and the overlay follow it; the video stays where it is.
    void _follow_row_editor();
    void _show_overlay(const srtrow::srt_row &entry);
    // While the video plays, the overlay shows the cue at the playhead, nothing between cues.
    void _on_playhead(int position_ms);
    void _set_overlay_cue(const cuemarkup::Cue &cue);
    PlayheadCue m_playhead;
    // What the export step reads of the draft when it asks.
    StyleExportPanel::Draft _export_draft() const;
    void _init_video_area();
    // The video card's widest, within its box, from the room the step controls leave.
    void _fit_video_card();
    void _init_table();
    // While a job runs, rows are neither split nor deleted: jobs address rows by position.
    void _lock_row_edits(bool locked);
    void _restore_after_job();
    void _clear_row_editor();
    // The transcription step's rows of controls (frame, frame_3, frame_13).
    void _enable_asr_rows(bool enabled);
    void _disconnect_position_handlers();
    // The list changed outside the table (a dubbed row, a row's voice, a load, a split): the save.
    void _save_list();
    void _report_save_failure(const QString &message, bool jingmo);
    // The silent save (videoview_save.cpp): the rows rebuilt from the table, and what they write.
    QList<srtrow::srt_row> _rows_from_table();
    SubtitleSave _list_save(const QString &file_path, const QString &fmt, const QString &style) const;
    void _init_save_step();
    void _request_silent_save(bool by_translation);
    void _on_autosaved(const subtitlefiles::ExportResult &saved);
    bool m_save_notice_by_translation = false;
    // The record's own audio track; none when it has no audio_path.
    std::optional<QString> _record_audio() const;

    // srt_dub_data.json could not be read when the page was built: the next load reads the subtitle file.
    bool m_list_unreadable = false;
    // What the last read of a subtitle file left out or told, with the count once the rows are shown.
    srtfile::ReadNotes m_read_notes;
    // The file the rows were last read from and the rows as read; the target language's change
    // reads that file again (subtitlereread). Empty when the rows came from the stored list.
    QString m_read_path;
    QList<srtrow::srt_row> m_rows_as_read;
    // The target language changed from `previous`: the file is read again (subtitlereread); kept
    // rows bring `previous` back, shown and stored.
    void _reread_for_target(int previous);
    int m_target_index = 0;
    // The translation panel bound to the table and the record (videoview_translation.cpp).
    void _init_translation();
    void _show_translation_progress(const QString &text);
    int translation_row_count() const override;
    QString translation_source(int row) const override;
    bool row_has_translation(int row) const override;
    bool translated_before() const override { return transfile_state; }
    bool translation_blocked() const override { return run_thread; }
    void take_row_translation(int row, const QString &translation) override;
    void take_batch_translations(int index, const QList<TranslationJob::Answer> &answers) override
    {
        _trans_row_batch(index, answers);
    }
    void clear_translations() override;
    // The rows of a read of `path` (a file's or a transcription's cues) become the list.
    void _take_read(const QString &path, const subtitlefiles::LoadResult &loaded);
    // A transcription's cues, as its file `path` holds them, become the list.
    void _show_cues(const QString &path, const QList<srtparser::SrtCue> &cues);
    // The running transcription replaces the uploaded and translated files when it succeeds.
    bool m_replace_sources = false;
    void _init_transcription_panel();
    ::EmptyView &transcription_progress_view() override;
    void _init_proofread_panel();
    bool proofread_blocked() const override;
    bool proofread_has_texts() override;
    std::optional<proofreadrun::Request> proofread_request() override;
    void proofread_batch(int index, const QVariantList &result) override;
    void proofread_started() override;
    void proofread_ended() override;
    void proofread_done() override;
    LoadtextWidget *proofread_overlay() const override;
    DubPanel *m_dub = nullptr;
    // Made with the form: its place is the dubbing step's page.
    void _make_dub_panel();
    QMetaObject::Connection m_clip_progress;
    QMetaObject::Connection m_clip_end;
};
