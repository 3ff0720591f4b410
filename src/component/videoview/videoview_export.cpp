// VideoView: the hand-over to the export dialog and the "不要字幕" switch.
#include "component/videoview/videoview.h"

#include "bus/videosbus.h"
#include "component/videoview/savevideobox.h"
#include "component/videoview/savevideowidget.h"
#include "component/videoview/subtitleoverlaylabel.h"
#include "config/appglobal.h"
#include "utils/database/db_taskfields.h"
#include "utils/devlog.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/videoinfo.h"

#include "kit/checkbox.h"
#include "kit/dropdownbutton.h"

#include <QFileInfo>

// Collects what an export needs into one object and hands it to the export dialog.
// on_PrimaryPushButton_3 first checks for rows and an alignment choice, then stores the subtitle
// style, settles separation and dubbing, and opens the dialog last. The object is a snapshot of
// the page, so a decision made after it is built has to be written into it, as happens with
// is_dub. The subtitle switch goes into the object and also hides the overlay on the page.
ojson::Value VideoView::_export_videoinfo(bool is_sep, bool not_subtitle) const
{
    namespace keys = records::videoinfo::keys;
    ojson::Value rows = ojson::Value::array();
    for (const srt_row &row : srt_data_list)
        rows.append(row.toJson());
    return ojson::Value::object({{keys::is_dub, is_dub},
                                 {keys::is_sep, is_sep},
                                 {keys::not_subtitle, not_subtitle},
                                 {keys::item, ojson::Value::fromVariant(item)},
                                 {keys::expstylejson, _get_sub_style_json()},
                                 {keys::srt_filepath, srt_filepath.value_or(QString())},
                                 {keys::srt_data_list, std::move(rows)},
                                 {keys::select_yinhuaduiqi, ojson::Value::fromVariant(select_yinhuaduiqi)}});
}

void VideoView::on_PrimaryPushButton_3()
{
    if (!srt_filepath || srt_data_list.isEmpty()) {
        Toast(QStringLiteral("没有字幕内容 无法导出"));
        return;
    }
    // An empty list means that no modes were set up, and then no choice is demanded.
    if (!yinhuaDuiqiList.isEmpty() && select_yinhuaduiqi.isEmpty()) {
        DropDownPushButton_dub_5->showMenu();
        InfoToast(QStringLiteral("请选择音画对齐方式"));
        return;
    }
    emit videosBus.up_home_dbdata(vid, db_taskfields::videos::expstylejson,
                                  QString::fromUtf8(ojson::dumps(_get_sub_style_json(), true)));

    bool is_sep = CheckBox_bgm->isChecked();
    // The tracks may have appeared since the page was set up, so the disk is checked again. This
    // only ever raises sep_state; missing files do not lower it here.
    if (QFileInfo(audio_sep_back).isFile() && QFileInfo(audio_sep_voice).isFile())
        sep_state = true;
    // The question comes only when separation is wanted and its tracks are not there yet.
    // Declining does not cancel the export: it goes on without separation, and the box is
    // unchecked to match.
    if (is_sep && !sep_state && !showMessage(QStringLiteral("分离背景音会耗时较长，确定要开启吗？"))) {
        is_sep = false;
        CheckBox_bgm->setChecked(false);
    }
    ojson::Value videoinfo = _export_videoinfo(is_sep, CheckBox_notsub->isChecked());
    // Only a dubbed export needs clips: the subtitle-only page has none and asks nothing.
    if (is_dub && srt_data_list.first().successpath.value_or(QString()).isEmpty()) {
        // Declining here does end the export, unlike the separation question above.
        if (!showMessage(QStringLiteral("当前字幕还未配音，是否继续仅字幕翻译的视频。"), QStringLiteral("提示"),
                         QStringLiteral("导出仅翻译")))
            return;
        // Only the object changes. The page's own is_dub stays true, so the next export without a
        // clip asks again.
        videoinfo.insert(records::videoinfo::keys::is_dub, false);
    }
    dev_log(QStringLiteral("导出视频videoinfo:") + QString::fromUtf8(ojson::dumps(videoinfo, false)));

    // The dialog deletes itself when it closes. The draft is done once a video was written.
    auto *box = new SaveVideoBox(appglobal.app_self, videoinfo.toVariant().toMap());
    connect(box->ui_widget, &savevideo::uiWidget::export_finished, this, [this](bool success) {
        if (!success)
            return;
        // The page's copy of the record is updated together with the bus message, so that both
        // hold the same status. A failed export leaves both untouched.
        item.insert(db_taskfields::status, 1);
        emit videosBus.up_home_dbdata(vid, db_taskfields::status, 1);
    });
    dialogRunner().exec(*box);
}

void VideoView::on_CheckBox_notsub(bool checked)
{
    for (QFrame *row : {frame_11, frame_4, frame_7})
        row->setEnabled(!checked);
    subtitle_overlay->setVisible(!checked);
}
