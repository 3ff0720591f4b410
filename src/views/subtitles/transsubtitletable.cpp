#include "views/subtitles/transsubtitletable.h"

#include "bus/subtitlesbus.h"
#include "config/appglobal.h"
#include "utils/database/db_taskfields.h"
#include "utils/devlog.h"

#include "kit/combobox.h"
#include "kit/label.h"

TransSubtitleTable::TransSubtitleTable(QWidget *parent, const QVariantMap &item_, const QString &objname)
    : SubtitleTable(parent, item_, objname)
{
    _start_init();
    ComboBox_6->clear();
    for (const QVariant &entry : std::as_const(appglobal.shuyukulist)) {
        const QVariantMap glossary = entry.toMap();
        ComboBox_6->addItem(glossary.value(QStringLiteral("title")).toString(), glossary.value(QStringLiteral("content")));
    }
    BodyLabel_7->show();
    ComboBox_6->show();

    // The stored choices are restored before their handlers are connected, so restoring stores
    // nothing; a position beyond the list leaves the first entry.
    ComboBox_3->setCurrentIndex(int(db_taskfields::position(item, db_taskfields::subtitles::target_language)));
    connect(ComboBox_3, &kit::ComboBox::currentIndexChanged, this, [this](int index) {
        emit subtitlesBus.up_home_dbdata(vid, db_taskfields::subtitles::target_language, index);
    });
    ComboBox_6->setCurrentIndex(int(db_taskfields::position(item, db_taskfields::subtitles::glossary)));
    // The glossary shown is the one the next translation uses.
    _shuyucontent = ComboBox_6->currentData().toString();
    connect(ComboBox_6, &kit::ComboBox::currentIndexChanged, this, &TransSubtitleTable::on_shuyuku_changed);
}

void TransSubtitleTable::on_shuyuku_changed(int index)
{
    _shuyucontent = ComboBox_6->currentData().toString();
    dev_log(QStringLiteral("选中的术语库：") + _shuyucontent);
    emit subtitlesBus.up_home_dbdata(vid, db_taskfields::subtitles::glossary, index);
}
