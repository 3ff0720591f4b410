#include "views/subtitles/srttotrans.h"

#include "bus/subtitlesbus.h"
#include "component/tables/subtablewidget.h"
#include "utils/devlog.h"
#include "utils/messages/message.h"
#include "utils/records/draftfiles.h"
#include "utils/records/info.h"
#include "views/subtitles/transsubtitletable.h"

#include "kit/pushbutton.h"

#include <QDir>
#include <QFileInfo>

SrtToTrans::SrtToTrans(QWidget *parent, const QVariantMap &item_) : SubtitleFlowPage(parent, item_)
{
    setObjectName(QStringLiteral("SrtToTrans"));
}

void SrtToTrans::_on_record_read(const QVariantMap &record)
{
    SubtitleTable = new TransSubtitleTable(this, record, objectName() + QStringLiteral("-View"));
    // The page's own clearing also removes the working copy.
    disconnect(SubtitleTable->PushButton_6, &QAbstractButton::clicked, nullptr, nullptr);
    connect(SubtitleTable->PushButton_6, &QAbstractButton::clicked, this, &SrtToTrans::on_clear_translate);
    vLayoutHeader->addWidget(SubtitleTable);
}

void SrtToTrans::_load_subtables()
{
    SubtitleTable->init_subitem(item);
    SubtitleTable->srt_state = false;
    const QString draftdir = records::info::draftdir(item);
    SubtitleTable->srt_filepath = draftdir.isEmpty() ? QString() : QDir(draftdir).filePath(draftfiles::trans_srt);
    if (!SubtitleTable->srt_filepath.isEmpty() && QFileInfo::exists(SubtitleTable->srt_filepath)) {
        SubtitleTable->srt_state = true;
        SubtitleTable->trans_state = true;
        dev_log(QStringLiteral("有缓存字幕") + SubtitleTable->srt_filepath);
    }
}

void SrtToTrans::on_clear_translate()
{
    if (!showMessage(QStringLiteral("确定要清空所有译文吗？")))
        return;
    if (SubtitleTable->_SubTableWidget->rowCount() == 0) {
        SubtitleTable->_clear_translate();  // only its notice that there is nothing to clear
        return;
    }
    SubtitleTable->_clear_translate();
    Toast(QStringLiteral("已成功清空所有译文"));
    SubtitleTable->remove_working_copy(records::info::draftdir(item));
}

void SrtToTrans::on_backhome()
{
    if (SubtitleTable && SubtitleTable->run_thread) {
        InfoToast(QStringLiteral("翻译线程正在运行，请停止后再返回。"));
        return;
    }
    emit subtitlesBus.opentohome();
}
