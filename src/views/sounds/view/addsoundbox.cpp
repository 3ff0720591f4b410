/*
 * Carries a voice from the panel's inputs to the database. Confirming checks the inputs, copies
 * the sample, writes the row and only then closes, so a failure at any step leaves the dialog open
 * with the inputs intact. An empty edititem means a new voice; otherwise its id selects the row to
 * update.
 */
#include "views/sounds/view/addsoundbox.h"

#include "config/appglobal.h"
#include "utils/clock.h"
#include "utils/database/dbdatabase.h"
#include "utils/media/fileutil.h"
#include "utils/media/voicesamples.h"
#include "utils/messages/message.h"
#include "views/sounds/view/addsoundpanel.h"

#include "kit/pushbutton.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QWidget>

#include <cmath>

AddSoundBox::AddSoundBox(const QVariantMap &edititem) : kit::MessageBoxBase(appglobal.app_self)
{
    ui_widget = new add_sound::uiWidget(this, edititem);
    vBoxLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->addWidget(ui_widget);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->insertStretch(0, 1);
    yesButton->setText(edititem.isEmpty() ? QStringLiteral("创建") : QStringLiteral("确定"));
    cancelButton->setText(QStringLiteral("取消"));
    // Cuts every existing connection of the click, so that nothing but _on_yesButton decides
    // whether the dialog closes; a handler accepting it directly would bypass the checks.
    disconnect(yesButton, &QPushButton::clicked, nullptr, nullptr);
    connect(yesButton, &QPushButton::clicked, this, &AddSoundBox::_on_yesButton);
    setMaskColor(QColor(0, 0, 0, 155));
    widget->setFixedSize(780, 420);
    setObjectName(QStringLiteral("AddSound_box"));
    // The dialog frees itself, so it has to be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
}

void AddSoundBox::keyPressEvent(QKeyEvent *event)
{
    // While the panel's escclose is false the key is swallowed here; otherwise the base class
    // handles it.
    if (!ui_widget->escclose && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    kit::MessageBoxBase::keyPressEvent(event);
}

void AddSoundBox::done(int result)
{
    // Accepting and rejecting both end in done(), which makes this the one place needed to stop
    // the recognition. It waits, so closing can take a moment.
    ui_widget->stop_recognition();
    kit::MessageBoxBase::done(result);
}

void AddSoundBox::_doneclose()
{
    accept();
}

void AddSoundBox::_close()
{
    hide();
    reject();
}

void AddSoundBox::_on_yesButton()
{
    // An unset path and an empty one count alike as no sample. The checks run in the order sample,
    // name, text, and only the first gap is reported.
    const QString wav_path = ui_widget->wav_path.value_or(QString());
    if (wav_path.isEmpty())
        return Toast(QStringLiteral("请上传参考音频"));
    const QString title = ui_widget->LineEdit_3->text();
    if (title.isEmpty()) {
        ui_widget->LineEdit_3->setFocus();
        return Toast(QStringLiteral("请输入音色名称"));
    }
    const QString content = ui_widget->PlainTextEdit->toPlainText();
    if (content.isEmpty()) {
        ui_widget->PlainTextEdit->setFocus();
        return Toast(QStringLiteral("请输入参考文本"));
    }
    // Before the list is filled (its first 300 ms) the record's own language stands.
    const int lang = ui_widget->ComboBox->count() > 0 ? ui_widget->ComboBox->currentIndex() : ui_widget->langindex;
    QString failure;
    // The copy comes before the row because the row stores the path of the copy.
    const std::optional<QString> sample = utool::store_voice_sample(wav_path, title, &failure);
    if (!sample)
        return ErrorToast(failure);
    if (!_store_row(title, content, lang, *sample)) {
        // No row points at the new copy.
        utool::delete_file(*sample);
        return;
    }
    _doneclose();
}

bool AddSoundBox::_store_row(const QString &title, const QString &content, int lang, const QString &wavpath16k)
{
    // Whole seconds: 1700000000.9 is stored as 1700000000.
    const qint64 add_time = qint64(std::floor(unix_time()));
    const QVariantMap &edititem = ui_widget->edititem;
    if (!edititem.isEmpty()) {
        const bool updated = DbDatabse().update_sounds(
            edititem.value(QStringLiteral("id")).toLongLong(),
            {{QStringLiteral("title"), title}, {QStringLiteral("content"), content}, {QStringLiteral("fav"), 0},
             {QStringLiteral("lang"), lang}, {QStringLiteral("wavpath16k"), wavpath16k},
             {QStringLiteral("add_time"), add_time}});
        if (!updated) {
            ErrorToast(QStringLiteral("编辑音色失败，请重启软件或联系客服。错误码：sql-0001"));
            return false;
        }
        Toast(QStringLiteral("音色编辑成功"));
        return true;
    }
    // A negative return value marks a failed insert; the caller then deletes the copied sample.
    if (DbDatabse().add_sounds(title, content, wavpath16k, 0, lang, add_time) < 0) {
        ErrorToast(QStringLiteral("创建音色失败，请重启软件或联系客服。错误码：sql-0001"));
        return false;
    }
    Toast(QStringLiteral("音色创建成功"));
    return true;
}
