#pragma once

#include "formats/srtrow.h"
#include "server/steps/dubrunstep.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class DubTableWidget;

// The dubbing run as every dubbing page shows it (the subtitle and text dubbing editors and the
// video dubbing page): the run's rows reach the page's list and table, its end the page's idle
// view, the finished track's player and the message, and the clips and tracks the run replaced go. What the
// run's end means is the step's; what differs between the pages comes in as their hooks.
class DubRunPresenter final : public DubRunListener {
public:
    struct Page {
        QList<srtrow::srt_row> &rows;
        // The finished track (`dub_wav_path`) and the folder of the rows' clips.
        QString &track;
        const QString &clip_dir;
        // The table of the rows; none on the text page.
        std::function<DubTableWidget *()> table;
        // The list is about to change in place, and it changed: the page saves it.
        std::function<void()> let_go;
        std::function<void()> save;
        // The page's busy view as a run begins, its progress and its texts while it goes.
        std::function<void()> busy;
        std::function<void(int percent)> progress;
        std::function<void(const QString &text)> text;
        // The page's idle view after a run.
        std::function<void()> idle;
        // Shows the track's player with `track`, or lets go of it.
        std::function<void(bool shown)> show_track;
        // `track` (a new one, or none once it no longer matches the rows) is the draft's: the page
        // records it.
        std::function<void()> record_track;
        // The draft folder, where the merged tracks are written, and the text of everything the
        // draft names (its record, its references): a merged track neither it nor `track` names
        // is left over from an earlier run and goes, as replaced clips do.
        QString draft_dir;
        std::function<QString()> named_files;
        // The workbench's rows always carry `dub_error`; the editors' only once a row failed.
        bool rows_carry_error = false;
    };

    // What `named_files` gives: the record's every value (its JSON texts with the paths in them
    // included) and the page's own `paths`, as one text.
    static QString named_text(const QVariantMap &record, const QStringList &paths);

    explicit DubRunPresenter(Page page);
    ~DubRunPresenter();
    DubRunPresenter(const DubRunPresenter &) = delete;
    DubRunPresenter &operator=(const DubRunPresenter &) = delete;

    // The run reports here; the connections last while `context` lives.
    void bind(DubRunStep &run, QObject *context);

    // A row's listen button: its clip, or why it has none.
    void listen(int row) const;
    // A one-row redo may go: no run going, `row` in the list, and the user agrees to dub the row
    // (shown by its translation where `by_translation` and it has one).
    bool confirm_row(bool running, int row, bool by_translation) const;

    // The run's reports, as the run hands them over. A failed row loses its earlier clip and
    // keeps the error, shown on its mark.
    void dub_run_started() override;
    void dub_run_progress(int percent) override;
    void dub_run_text(const QString &text) override;
    void dub_row_dubbed(int row, const QString &clip) override;
    void dub_row_failed(int row, const QString &error) override;
    void dub_run_done(const QString &track) override;
    void dub_run_failed(const QString &error) override;
    void dub_run_stopped() override;

private:

    // A row's report: its clip, or its error for a row that failed.
    void _take_row(int row, bool dubbed, const QString &clip_or_error);
    // After a run without a new track: the page idle; the earlier track offered again unless the
    // run changed rows it was made from, when it goes (no "配音完成" over a track of old rows);
    // what nothing names any more gone.
    void _ended_without_track();
    // The clips no row names (replaced ones) and the merged tracks nothing names.
    void _drop_unnamed();
    // A track the page no longer shows or records (replaced, or no longer matching the rows).
    void _drop_track(const QString &earlier);

    Page m;
    // The run going on has reported a row since the last run ended.
    bool m_rows_reported = false;
};
