/*
 * Runs one voice card: playing, editing, deleting, or copying a gallery voice into the user's own.
 * add_data must come first, since it stores the record the button handlers work from and picks the
 * card's form by its id. The card reloads no list itself: it emits delete_bus or edit_bus to its
 * owner, and a new copy is announced on soundsBus. The play icon follows the shared player, whose
 * state signal is matched to the card by file path.
 */
#include "views/sounds/view/sounditem.h"

#include "bus/soundsbus.h"
#include "config/devlog.h"
#include "config/language.h"
#include "utils/clock.h"
#include "utils/database/dbdatabase.h"
#include "utils/media/fileutil.h"
#include "utils/media/soundplayermanager.h"
#include "utils/media/voicesamples.h"
#include "utils/messages/message.h"
#include "utils/records/voicerecord.h"

#include "kit/fluenticon.h"
#include "kit/stylesheet.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <cmath>

namespace {

const QColor kGrey(QStringLiteral("#666666"));
const QColor kGreyDark(QStringLiteral("#aaaaaa"));
const QString kId = QStringLiteral("id");
const QString kLang = QStringLiteral("lang");
const QString kContent = QStringLiteral("content");

// The language code of a table position; "auto" when the record holds no valid position.
QString language_code(const QVariant &lang)
{
    bool whole = false;
    const int index = lang.toInt(&whole);
    // toInt also accepts values that are not plain whole numbers, so the text must match too: "3"
    // passes, while 2.7 rounds to 3 but reads "2.7" and fails, as does "03".
    const bool number = lang.isValid() && !lang.isNull() && whole && lang.toString() == QString::number(index);
    if (!number || index < 0 || index >= language_data.languagedata.size()) {
        dev_log(QStringLiteral("语种映射失败"));
        return QStringLiteral("auto");
    }
    return language_data.languagedata.at(index).id;
}

}  // namespace

SoundItem::SoundItem(QWidget *parent) : kit::CardWidget(parent)
{
    setupUi(this);
    TransparentToolButton->setIcon(kit::FluentIcon::HEADPHONE);
    connect(TransparentToolButton, &QToolButton::clicked, this, &SoundItem::_on_play);
    TransparentToolButton_3->setIcon(kit::FluentIcon::EDIT.colored(kGrey, kGreyDark));
    connect(TransparentToolButton_3, &QToolButton::clicked, this, &SoundItem::_on_edit);
    TransparentToolButton_2->setIcon(kit::FluentIcon::DELETE.colored(kGrey, kGreyDark));
    connect(TransparentToolButton_2, &QToolButton::clicked, this, &SoundItem::_on_delete);
    // Hidden until add_data finds a gallery voice.
    PushButton->hide();
    PushButton->setIcon(kit::FluentIcon::ADD);
    connect(PushButton, &QPushButton::clicked, this, &SoundItem::_on_addvoice);
    CaptionLabel->setTextColor(kGrey, kGreyDark);
    // The language chip only shows the voice's language: disabled, but read as text.
    kit::setReadableWhenDisabled(PillPushButton);
    // The player is shared, so a card also hears changes caused by other cards; the slot filters
    // them.
    connect(&player_manager(), &SoundPlayerManager::playing_state_changed, this, &SoundItem::_on_player_state_changed);
}

bool SoundItem::_is_own_voice() const
{
    // A missing or non-numeric id converts to 0 and so counts as a gallery voice.
    return item.value(kId).toLongLong() != 0;
}

QString SoundItem::_wavpath16k() const
{
    return records::voice_record::wavpath16k(item);
}

void SoundItem::add_data(const QVariantMap &item_)
{
    item = item_;
    StrongBodyLabel->setText(records::voice_record::title(item));
    CaptionLabel->setText(item.value(kContent).toString());
    // The two kinds store lang differently: an own voice holds a table position that must be
    // translated, a gallery voice holds the code itself.
    if (_is_own_voice()) {
        PillPushButton->setText(language_code(item.value(kLang)));
    } else {
        PillPushButton->setText(item.value(kLang).toString());
        // Nothing shows these two buttons again, so a card that has held a gallery voice keeps
        // that form.
        TransparentToolButton_3->hide();
        TransparentToolButton_2->hide();
        PushButton->show();
    }
    setObjectName(QStringLiteral("SoundItem_") + item.value(kContent).toString());
}

void SoundItem::_on_play()
{
    dev_log(QStringLiteral("播放：") + QString::fromUtf8(QJsonDocument::fromVariant(item).toJson(QJsonDocument::Compact)));
    const QString path = _wavpath16k();
    if (!QFileInfo::exists(path))
        return ErrorToast(QStringLiteral("音频文件缺失，请检查是否被误删。"));
    player_manager().play_sound(path);
    // The icon is taken from what the player reports after the call, not from the click itself.
    const bool playing = player_manager().current_wavpath == path;
    TransparentToolButton->setIcon(playing ? kit::FluentIcon::PAUSE_BOLD : kit::FluentIcon::HEADPHONE);
}

void SoundItem::_on_player_state_changed(const QString &wavpath, bool is_playing)
{
    // The path is the only link between player and card, so cards with the same file change
    // together.
    if (wavpath != _wavpath16k())
        return;
    TransparentToolButton->setIcon(is_playing ? kit::FluentIcon::PAUSE_BOLD : kit::FluentIcon::HEADPHONE);
}

void SoundItem::_on_edit()
{
    // The resolved path travels with the record under "wavpath", and stays in this card's item as
    // well.
    item.insert(QStringLiteral("wavpath"), _wavpath16k());
    emit edit_bus(item);
}

void SoundItem::_on_delete()
{
    if (!showMessage(records::voice_record::title(item), QStringLiteral("确定删除"), QStringLiteral("删除"),
                     QStringLiteral("取消"), nullptr, false, true))
        return;
    if (!DbDatabse().delete_sounds(item.value(kId).toLongLong()))
        ErrorToast(QStringLiteral("删除音色失败，请重启软件或联系客服。错误码：sql-0001"));
    // The grid reloads either way: a row already gone elsewhere disappears from it too.
    emit delete_bus();
}

void SoundItem::_on_addvoice()
{
    // A gallery record holds a language code, but the stored row takes a table position, so this
    // is the reverse of language_code.
    const QString code = item.value(kLang).toString();
    // A code the table lacks is stored as the table's "auto" position.
    const int lang = language_data.langIdList.contains(code) ? language_data.langIdList.value(code).index : 0;
    const QString title = records::voice_record::title(item);
    // The user's voice gets its own copy: the gallery lives in the engine folder, which an engine
    // update replaces.
    QString failure;
    // The file is copied before the row is added because the row stores the copy's path. A failed
    // copy leaves the database untouched, and failure holds the text to show.
    const std::optional<QString> sample = utool::store_voice_sample(_wavpath16k(), title, &failure);
    if (!sample)
        return ErrorToast(failure);
    const qint64 id = DbDatabse().add_sounds(title, item.value(kContent).toString(), *sample, 0, lang,
                                             qint64(std::floor(unix_time())));
    if (id < 0) {
        // Without a row nothing would refer to the copied sample, so it is removed again.
        utool::delete_file(*sample);
        return ErrorToast(QStringLiteral("添加音色失败，请重启软件或联系客服。错误码：sql-0001"));
    }
    Toast(QStringLiteral("已添加到我的音色列表"));
    PushButton->setIcon(kit::FluentIcon::COMPLETED);
    // Disabled after success, so another click on this card cannot add the voice twice.
    PushButton->setEnabled(false);
    PushButton->setText(QStringLiteral("已添加"));
    emit soundsBus.add_list_bus();
}
