/*
 * Opens a subtitle draft for translation: the stored record builds the table, the table then loads
 * either the draft's working copy or the source file, and going back to the home page is refused
 * while the table is busy.
 */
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
    const QString draftdir = records::info::draftdir(item);
    // Without a draft folder the path stays empty, so resume is false; QDir on an empty folder
    // would look for the file in the current directory.
    const QString working_copy = draftdir.isEmpty() ? QString() : QDir(draftdir).filePath(draftfiles::trans_srt);
    const bool resume = !working_copy.isEmpty() && QFileInfo::exists(working_copy);
    SubtitleTable->open_files(records::info::file_path(item), working_copy, resume);
    if (resume)
        dev_log(QStringLiteral("有缓存字幕") + working_copy);
}

void SrtToTrans::on_backhome()
{
    // The table is null until _on_record_read has run, and until then nothing holds the page back.
    if (SubtitleTable && SubtitleTable->busy()) {
        InfoToast(QStringLiteral("翻译线程正在运行，请停止后再返回。"));
        return;
    }
    emit subtitlesBus.opentohome();
}
