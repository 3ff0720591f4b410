// DubView: the dubbing panel's page: the rows it dubs, where its choices are stored, and this
// editor's part of a run (the start check and the row edits locked while it goes).
#include "component/dubview/dubview.h"

#include "bus/dubsbus.h"
#include "component/tables/dubsubtablewidget.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/database/db_taskfields.h"

DubTableWidget *DubView::dub_table() { return _DubSubTableWidget; }

void DubView::save_dub_rows() { save_step->request(); }

void DubView::let_go_of_dub_rows() { save_step->let_go_of_rows(); }

void DubView::store_dub_choice(const QString &field, const QVariant &value)
{
    emit dubsBus.up_home_dbdata(vid, field, value);
    if (field == db_taskfields::dubs::dubbed_audio)
        item.insert(field, value);
}

bool DubView::may_start_dub() { return _start_check_result(item); }

void DubView::_set_dub_start_view() { _lock_row_edits(true); }

void DubView::_set_dub_stop_view() { _lock_row_edits(false); }
