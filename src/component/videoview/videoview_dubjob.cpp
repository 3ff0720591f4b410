// VideoView: the dubbing panel's page: the rows it dubs, where its choices are stored, the files
// the draft names beside them, and the workbench's part of a run.
#include "component/videoview/videoview.h"

#include "bus/videosbus.h"
#include "config/appglobal.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/database/db_taskfields.h"
#include "utils/messages/message.h"

void VideoView::save_dub_rows() { _save_list(); }

void VideoView::let_go_of_dub_rows() { save_step->let_go_of_rows(); }

void VideoView::store_dub_choice(const QString &field, const QVariant &value)
{
    emit videosBus.up_home_dbdata(vid, field, value);
    if (field == db_taskfields::videos::dubbed_audio)
        item.insert(field, value);
}

QStringList VideoView::dub_named_paths() const
{
    return {audio_up_path.value_or(QString()), audio_sep_back, audio_sep_voice};
}

bool VideoView::may_start_dub()
{
    if (appglobal.gpusize >= 4)
        return true;
    pageMessage(QStringLiteral("当前设备的GPU[") + QString::number(appglobal.gpusize) +
                QStringLiteral("GB] 小于最小支持[4GB] 无法使用配音服务"));
    return false;
}

void VideoView::_set_dub_start_view() { _set_start_view(); }

void VideoView::_set_dub_stop_view() { _set_stop_view(); }
