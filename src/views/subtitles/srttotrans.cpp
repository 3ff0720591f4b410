#include "views/subtitles/srttotrans.h"

#include "bus/subtitlesbus.h"
#include "config/devlog.h"
#include "utils/messages/message.h"
#include "utils/records/draftfiles.h"
#include "utils/records/info.h"
#include "views/subtitles/transsubtitletable.h"

#include <QDir>
#include <QFileInfo>

SrtToTrans::SrtToTrans(QWidget *parent, const QVariantMap &item_) : SubtitleFlowPage(parent, item_)
{
    setObjectName(QStringLiteral("SrtToTrans"));
}

void SrtToTrans::_on_record_read(const QVariantMap &record)
{
    SubtitleTable = new TransSubtitleTable(this, record, objectName() + QStringLiteral("-View"));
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

void SrtToTrans::on_backhome()
{
    if (SubtitleTable && SubtitleTable->run_thread) {
        InfoToast(QStringLiteral("翻译线程正在运行，请停止后再返回。"));
        return;
    }
    emit subtitlesBus.opentohome();
}
