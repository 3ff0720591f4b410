#include "views/subtitles/transsubtitletable.h"

#include "bus/subtitlesbus.h"
#include "component/steps/subtitleload.h"
#include "component/steps/subtitleloadoptions.h"
#include "component/steps/subtitlereread.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "config/language.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/database/db_taskfields.h"
#include "utils/media/draftdirdelete.h"
#include "utils/records/info.h"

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
        _reread_for_target();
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

void TransSubtitleTable::_reread_for_target()
{
    if (file_path.isEmpty() || run_thread || rows_as_read.isEmpty())
        return;
    const QString opened = file_path;
    const subtitlefiles::LoadOptions options =
        subtitleload::subtitle_table(language_data.languagedata.value(ComboBox_3->currentIndex()).id);
    subtitleload::read_in_background(
        *this, [opened, options] { return subtitlefiles::load_subtitle_file(opened, options); },
        [this, opened, before = rows_as_read](const subtitlefiles::LoadResult &loaded) {
            if (file_path != opened || run_thread || !loaded.ok() || !subtitlereread::take(zimudata, before, loaded.rows))
                return;
            // Edits and translations saved from the earlier reading would come back at the next opening.
            remove_working_copy(records::info::draftdir(item));
            _clear_tables();
            _show_loaded(loaded);
            rows_as_read = loaded.rows;
        });
}

void TransSubtitleTable::remove_working_copy(const QString &draftdir)
{
    if (srt_filepath.isEmpty())
        return;
    save_step->discard({srt_filepath, rows_filepath()});
    utool::delete_draft_file(draftdir, srt_filepath);
    utool::delete_draft_file(draftdir, rows_filepath());
}
