#pragma once

#include "formats/srtrow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class DubTableWidget;

// What a dubbing panel needs of the page that holds it: the rows it dubs, their table, the draft
// record and where its choices are stored, and the page's own part of a run. The hooks named as
// the pages named them stay overridable by the dubbing pages.
class DubPanelPage {
public:
    virtual ~DubPanelPage() = default;

    // The page's rows with their dubbing fields; the list lives as long as the page.
    virtual QList<srtrow::srt_row> &dub_rows() = 0;
    // The rows' table; none on the text page.
    virtual DubTableWidget *dub_table() = 0;
    // The list changed (a dubbed row, a row's voice): the page saves it.
    virtual void save_dub_rows() = 0;
    // The list is about to change in place: a save of the page that shares it lets go of it first.
    virtual void let_go_of_dub_rows() = 0;
    // The draft record the page opened.
    virtual const QVariantMap &dub_record() const = 0;
    // A dubbing choice or the finished track changed: the page stores `value` in `field` of its
    // draft's record.
    virtual void store_dub_choice(const QString &field, const QVariant &value) = 0;
    // Files of the draft the page names beyond the panel's references (its uploads, its tracks).
    virtual QStringList dub_named_paths() const { return {}; }
    // Another job of the page runs: no row is dubbed again meanwhile.
    virtual bool page_busy() const { return false; }
    // The page's own check before a run (the device, the engine); false when it told the user.
    virtual bool may_start_dub() = 0;

    // False when the page has nothing to dub (it has told the user).
    virtual bool _check_rows_to_dub() { return true; }
    // Starts the panel's run over the page's rows, or tells why not.
    virtual void _http_tts_post() = 0;
    // The page's part of the busy and idle views, after the panel's own.
    virtual void _set_dub_start_view() {}
    virtual void _set_dub_stop_view() {}
};
