/*
 * Shows one glossary entry as a card that switches between a reading and an editing state. The row
 * in item is the reference for both: add_data fills the widgets from it, cancelling restores them
 * from it, and saving updates it once the database has accepted the change. Saving writes to the
 * database here, while pinning and deleting are only announced by signals carrying the row id and
 * the card's object name.
 */
#include "views/settings/view/shuyukuitem.h"

#include "config/devlog.h"
#include "kit/fluenticon.h"
#include "kit/stylesheet.h"
#include "utils/clock.h"
#include "utils/database/dbdatabase.h"
#include "utils/messages/message.h"
#include "utils/records/listrow.h"
#include "utils/timeutil.h"

#include <QTextCursor>

namespace row = records::listrow;

ShuyukuItem::ShuyukuItem(QWidget *parent) : kit::CardWidget(parent)
{
    setupUi(this);
    setContentsMargins(9, 0, 9, 0);
    PlainTextEdit->clear();
    // Tab reaches the card's buttons; a glossary line holds no tab.
    PlainTextEdit->setTabChangesFocus(true);
    // The glossary is shown in the disabled box until editing starts: it stays readable.
    kit::setReadableWhenDisabled(PlainTextEdit);
    TransparentToolButton_5->setIcon(kit::FluentIcon::UP);
    connect(TransparentToolButton_5, &QToolButton::clicked, this, &ShuyukuItem::on_totop);
    TransparentToolButton_3->setIcon(kit::FluentIcon::DELETE);
    connect(TransparentToolButton_3, &QToolButton::clicked, this, &ShuyukuItem::on_delete);
    connect(PushButton_3, &QPushButton::clicked, this, &ShuyukuItem::on_shuangjiedit);
    LineEdit_2->hide();
    TransparentToolButton_4->setIcon(kit::FluentIcon::CANCEL);
    connect(TransparentToolButton_4, &QToolButton::clicked, this, &ShuyukuItem::on_fanhui);
    TransparentToolButton_4->hide();
    PrimaryPushButton->setIcon(kit::FluentIcon::SAVE);
    connect(PrimaryPushButton, &QPushButton::clicked, this, &ShuyukuItem::on_save);
    PrimaryPushButton->hide();
}

void ShuyukuItem::add_data(const QVariantMap &entry)
{
    item = entry;
    title = row::title(item);
    is_top = row::totop(item) == 1;
    StrongBodyLabel->setText(title);
    LineEdit_2->setText(title);
    PlainTextEdit->setPlainText(row::content(item));
    CaptionLabel->setText(utool::format_local_datetime(row::add_time(item)));
    // Only the pinned case needs a change: the constructor has already set the UP icon.
    if (is_top)
        TransparentToolButton_5->setIcon(kit::FluentIcon::REMOVE);
    // The name is built from the row id, for example "ShuyukuView_7", and goes out with the pin
    // and delete signals to identify this card.
    setObjectName(QStringLiteral("ShuyukuView_") + QString::number(row::id(item)));
}

// A double click during editing repeats the same steps: the typed text stays and the cursor moves
// to the end.
void ShuyukuItem::mouseDoubleClickEvent(QMouseEvent * /*event*/) { on_shuangjiedit(); }

void ShuyukuItem::on_shuangjiedit()
{
    dev_log(QStringLiteral("双击编辑器"));
    PushButton_3->hide();
    StrongBodyLabel->hide();
    LineEdit_2->show();
    // Pin and delete are out of reach while editing; _hide_save brings them back.
    TransparentToolButton_3->hide();
    TransparentToolButton_5->hide();
    TransparentToolButton_4->show();
    PrimaryPushButton->show();
    PlainTextEdit->setEnabled(true);
    PlainTextEdit->moveCursor(QTextCursor::End);
}

// Undoes the widget changes of on_shuangjiedit but leaves the texts alone, so callers set those
// themselves.
void ShuyukuItem::_hide_save()
{
    PrimaryPushButton->hide();
    LineEdit_2->hide();
    TransparentToolButton_4->hide();
    TransparentToolButton_3->show();
    TransparentToolButton_5->show();
    PushButton_3->show();
    StrongBodyLabel->show();
    PlainTextEdit->setEnabled(false);
}

void ShuyukuItem::on_fanhui()
{
    // The typed text is replaced by the last saved one, since item changes its title and content
    // only after a successful update.
    LineEdit_2->setText(row::title(item));
    PlainTextEdit->setPlainText(row::content(item));
    _hide_save();
}

void ShuyukuItem::on_save()
{
    const QString newTitle = LineEdit_2->text();
    const QString newContent = PlainTextEdit->toPlainText();
    const qint64 id = row::id(item);
    // Taken once, so the database, the row in memory and the caption all carry the same time.
    const qint64 now = static_cast<qint64>(unix_time());
    dev_log(QStringLiteral("更新数据库：id:") + QString::number(id));
    // The pin is written back from item, which on_totop keeps current, so saving the text does not
    // alter it.
    const bool stored = DbDatabse().update_glossary(id, {{row::keys::title, newTitle},
                                                         {row::keys::content, newContent},
                                                         {row::keys::totop, row::totop(item)},
                                                         {row::keys::add_time, now}});
    // A failed update keeps the card in edit mode with the typed text, so nothing is lost.
    if (!stored) {
        ErrorToast(QStringLiteral("保存失败，请重启软件或联系客服。错误码：sql-0001"));
        return;
    }
    // Reached only after a successful update; from here on cancelling returns to the new text.
    item.insert(row::keys::title, newTitle);
    item.insert(row::keys::content, newContent);
    item.insert(row::keys::add_time, now);
    title = newTitle;
    StrongBodyLabel->setText(title);
    CaptionLabel->setText(utool::format_local_datetime(now));
    _hide_save();
    Toast(QStringLiteral("内容已保存"));
    // Sent last, when the card and its row already hold the saved values.
    emit saved_bus();
}

void ShuyukuItem::on_totop()
{
    QString action;
    if (row::totop(item) == 1) {
        // The action names the step to take, not the old state: a pinned row sends "cleartop", any
        // other sends "top".
        action = QStringLiteral("cleartop");
        item.insert(row::keys::totop, 0);
        is_top = false;
        TransparentToolButton_5->setIcon(kit::FluentIcon::UP);
    } else {
        action = QStringLiteral("top");
        item.insert(row::keys::totop, 1);
        is_top = true;
        TransparentToolButton_5->setIcon(kit::FluentIcon::REMOVE);
    }
    // The row in memory and the icon have already changed when the signal goes out; this method
    // does not write to the database.
    emit totop_bus(action, static_cast<int>(row::id(item)), objectName());
}

void ShuyukuItem::on_delete()
{
    // Asks with the last saved title, and without a confirmation no signal is sent.
    if (showMessage(title, QStringLiteral("确认删除"), QStringLiteral("删除"), QStringLiteral("取消"), nullptr, false, true))
        emit delete_bus(static_cast<int>(row::id(item)), objectName());
}
