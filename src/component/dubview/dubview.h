#pragma once

#include "component/panels/dubpanelpage.h"
#include "component/veskbase.h"
#include "formats/srtfile.h"
#include "formats/srtrow.h"
#include "json/orderedjson.h"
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

class DubPanel;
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
// srt_dub_data.json), the dubbing panel bound to it, playback of the finished track segment by
// segment, and search and replace over the segments.
//
// The dubbing pages subclass it and implement `_http_tts_post`; only the subtitle page calls
// `init_tables`. The code spans dubview_<job>.cpp, one file per job.
class DubView : public VeskBaseQiwdget, public DubPanelPage, protected Ui_DubViewForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DubView)
public:
    // `item` is the draft record; it carries `vid` and `draftdir`.
    explicit DubView(QWidget *parent = nullptr, const QVariantMap &item = {});
    ~DubView() override;

    // Construction and hand-over (dubview.cpp).
    void init_tables();
    void _init_audiobar(SimpleMediaPlayBar *audiobar, kit::BodyLabel *palyBodyLabel);
    bool _close_stop_thread();
    // The dubbing step's controls, choices and run.
    DubPanel *dub_panel() const { return m_dub; }
    // A dubbing run goes.
    bool run_thread() const;

    // Segment list and draft file (dubview_segments.cpp).
    void init_srt_data_list();
    // The page's loading of a draft's segments: the draft file when it exists (the table fills
    // 300 ms later), else `subtitle_file`, read off the user-interface thread (the table fills
    // when it has landed). False when the draft file cannot be read (the user is told and the
    // spinner stops).
    bool _load_segments(const QString &subtitle_file);
    void init_data();
    void _select_table_row(int row = 0);
    void _on_uptable_clicked();
    void _on_delete_clicked(int del_row);
    void _on_cut_srt_data(const QVariantMap &data);
    // Rebuilds the list from the table and hands it to the save; false without a file or table.
    bool _save_to_srtfile(const QString &file_path);
    // The draft's list as the save writes it; every change of the list goes through save_step.
    SubtitleSave _draft_save() const;
    // The segment list as the page holds it, and the queue its writes go through.
    const QList<srtrow::srt_row> &segments() const { return srt_data_list; }
    const SubtitleSaveStep *save_queue() const { return save_step; }

    // Segment playback (dubview_playback.cpp).
    void _on_play_all();
    void _on_play(const srtrow::srt_row &item);
    void _on_check_clip_progress(int current_pos_ms);
    void _on_check_clip_end(int current_pos_ms);
    // Where each segment plays in the bar's audio: on the finished track the clips lie back to
    // back, so their own lengths place them; on any other source the subtitle times do.
    QList<RowTimeline::Span> _playback_spans() const;

    // Restore of the draft's settings (dubview_restore.cpp). False when a stored value could not
    // be read: the user has been told, and the page does not go on to load the segments.
    virtual bool add_iteminfo(const QVariantMap &item);

    // The panel's page (dubview_job.cpp): the rows, the record and the run's hooks.
    DubTableWidget *dub_table() override;
    void save_dub_rows() override;
    void let_go_of_dub_rows() override;
    const QVariantMap &dub_record() const override { return item; }
    void store_dub_choice(const QString &field, const QVariant &value) override;
    bool may_start_dub() override;
    void _http_tts_post() override {}
    void _set_dub_start_view() override;
    void _set_dub_stop_view() override;

signals:
    void play_bus(const QVariantMap &item);
    void upsrt_count(const QString &vid, int count);

protected:
    // The segments, their subtitle file and their draft file, and the draft record: the dubbing
    // pages fill them from the record.
    QList<srtrow::srt_row> srt_data_list;
    QString srt_file_path;
    QVariantMap item;
    QString flow_srt_path;
    std::unique_ptr<JsonManager> jsonmanager;
    // Every write of the list goes through it (dubview_segments.cpp).
    SubtitleSaveStep *save_step = nullptr;
    ::EmptyView *EmptyView = nullptr;
    // Page state no step owns: the draft folder, the list file's path, the search bar, and the
    // rows the preview follows.
    QString draftdir;
    QString srt_dub_data_path;
    TableSearchBar *search_bar = nullptr;
    std::optional<RowTimeline> _zimudata_intervals;
    int _last_selected_row = -1;
    // For the text page: its panel dubs one text in one fixed voice.
    DubView(QWidget *parent, const QVariantMap &item, bool one_text);

private:
    // The panel's rows are the page's list; only the panel reaches them through its page.
    QList<srtrow::srt_row> &dub_rows() override { return srt_data_list; }

    // The grid's search and replace, made with the grid.
    GridSearch *search = nullptr;
    DubSubTableWidget *_DubSubTableWidget = nullptr;
    QString vid;
    bool play_state = false;
    QShortcut *shortcut_search = nullptr;
    QShortcut *shortcut_delete = nullptr;
    std::optional<qint64> _clip_end_ms;

    // Row deletions and splits are refused while a job runs: results address rows by position.
    void _lock_row_edits(bool locked);
    void _disconnect_position_handlers();

    DubPanel *m_dub = nullptr;
    // What the last read of the subtitle file left out or told, with the count once the rows are shown.
    srtfile::ReadNotes m_read_notes;
    // The silent save of table edits (dubview_segments.cpp).
    void _rows_from_table();
    void _on_autosaved(const subtitlefiles::ExportResult &saved);
    QMetaObject::Connection m_clip_progress;
    QMetaObject::Connection m_clip_end;
};
