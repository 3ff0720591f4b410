/*
 * Carries a chosen voice from the picker to where a dubbing page uses it: the fixed voice's button
 * and sample path, or one row of the list and its table.
 */
#include "component/steps/dubvoice.h"

#include "component/tables/dubtablewidget.h"
#include "config/appglobal.h"
#include "formats/srtrow.h"
#include "utils/media/soundplayermanager.h"
#include "utils/messages/filedialogs.h"
#include "utils/messages/filefilters.h"
#include "utils/records/voicerecord.h"
#include "widgets/soundbox.h"

#include "kit/dropdownbutton.h"

namespace voice = records::voice_record;

namespace dubvoice {

bool pick_into(ojson::Value &picked)
{
    const std::optional<QVariantMap> chosen = pick_voice();
    if (!chosen)
        return false;
    picked = voice::ordered(*chosen);
    return true;
}

bool show_fixed(const ojson::Value &picked, kit::DropDownPushButton &button, QString &clone_wav_path,
                QWidget &listen)
{
    // The title is tested before anything is written, so a refused voice leaves the button, path
    // and listen widget as they were.
    const QString title = voice::title(picked);
    if (title.isEmpty())
        return false;
    button.setText(title);
    clone_wav_path = voice::wavpath16k(picked);
    listen.show();
    return true;
}

bool set_row_voice(QList<srtrow::srt_row> &rows, DubTableWidget *table, const ojson::Value &voices, int index)
{
    if (rows.isEmpty() || !table || table->rowCount() == 0)
        return false;
    // The index is checked against the list, whose element is written below. Table and list are
    // then changed together, so that the shown voice and the stored one agree.
    if (index < 0 || index >= rows.size())
        return false;
    table->update_column_voice(voice::title(voices), index);
    rows[index].voices = voices;
    rows[index].has_dub_keys = true;
    return true;
}

QString ask_reference_audio(QWidget *parent)
{
    // A preview still playing would otherwise go on behind the dialog.
    player_manager().stop();
    return fileDialogs().getOpenFileName(parent, QStringLiteral("上传参考音频"), appglobal.last_path.value_or(QString()),
                                         filefilters::reference_audio);
}

}  // namespace dubvoice
