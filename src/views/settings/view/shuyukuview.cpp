/*
 * Keeps the glossary table, the cards on the page and the shared choice list in step. Adding and
 * deleting write to the database first, then change the one affected card and republish the
 * choices; pinning writes the row and moves its card. A card reports its actions by signal with
 * its row id and object name: the id addresses the database, the object name finds the widget in
 * the layout.
 */
#include "views/settings/view/shuyukuview.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "kit/fluenticon.h"
#include "utils/clock.h"
#include "utils/database/dbdatabase.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/inputjson.h"
#include "utils/records/listrow.h"
#include "views/settings/view/shuyukuitem.h"
#include "widgets/inputbox.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace row = records::listrow;

ShuyukuView::ShuyukuView(QWidget *parent) : CardListPage(QStringLiteral("ShuyukuView"), parent)
{
    // Runs here and not in the base constructor because virtual calls made during base
    // construction would not reach this class's overrides.
    _load_data();
    _is_init_load = false;
}

std::optional<TabHeaderButton> ShuyukuView::rightBotton() const
{
    return TabHeaderButton{true, kit::FluentIcon::ADD, QStringLiteral("添加术语")};
}

QString ShuyukuView::empty_text() const { return QStringLiteral("还没有任何内容"); }

void ShuyukuView::_reload_shuyuku()
{
    datalist = publish_glossaries();
}

QList<QVariantMap> ShuyukuView::publish_glossaries()
{
    const QList<QVariantMap> rows = newest_rows(DbDatabse().get_glossary());
    QVariantList choices;
    choices.reserve(rows.size() + 1);
    // This first entry has a title and an empty content but no id, so readers of the choices can't
    // count on an id being present.
    choices << QVariantMap{{row::keys::title, QStringLiteral("无")}, {row::keys::content, QString()}};
    // Walks the rows backwards: ids 7, 5, 2 in the tab become "无", 2, 5, 7 in the choices.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        choices << *it;
    appglobal.shuyukulist = choices;
    return rows;
}

QWidget *ShuyukuView::make_card(const QVariantMap &entry)
{
    auto *card = new ShuyukuItem(this);
    card->add_data(entry);
    connect(card, &ShuyukuItem::delete_bus, this, &ShuyukuView::on_deleteItem);
    connect(card, &ShuyukuItem::totop_bus, this, &ShuyukuView::on_totop_view);
    // An in-place edit refreshes datalist and the choices without going through add_db_item or
    // moving a card.
    connect(card, &ShuyukuItem::saved_bus, this, &ShuyukuView::_reload_shuyuku);
    return card;
}

void ShuyukuView::on_header_button_clicked()
{
    namespace c = records::inputjson::keys;
    const QVariantMap config{
        {c::title, QStringLiteral("新增术语库")},
        {c::placeholderText, QStringLiteral("请输入术语库内容，如：\n神经网络=Neural Network\n算力=Computing Power\n"
                                            "Transformer=Transformer（不翻译，保留英文）")},
        {c::content, QString()},
        {c::showinput, true},
        {c::inputPlaceholderText, QStringLiteral("术语库标题，用于自己辨识。")},
    };
    InputBox box(config);
    if (!dialogRunner().exec(box))
        return;
    dev_log(QStringLiteral("用户确认/操作成功，返回数据： ") +
            QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(box.result_data)).toJson(QJsonDocument::Compact)));
    add_db_item(box.result_data);
}

int ShuyukuView::pinned_count() const
{
    // Counts from the head and stops at the first item that is not a pinned card. Two pinned
    // cards, one unpinned and the stretch give 2; an empty layout gives 0. It relies on the pinned
    // cards standing together at the top.
    int index = 0;
    for (; index < verticalLayout_list->count(); ++index) {
        // A stretch item has no widget, and qobject_cast passes the null on, so the stretch ends
        // the count as well.
        const auto *card = qobject_cast<const ShuyukuItem *>(verticalLayout_list->itemAt(index)->widget());
        if (!card || !card->is_top)
            break;
    }
    return index;
}

void ShuyukuView::place_card(QWidget *card, int index)
{
    verticalLayout_list->insertWidget(index, card);
    _ensure_bottom_stretch();
    // Ends the hold on repaints that both callers set before they touch the layout; a new caller
    // has to switch updates off in the same way to avoid flicker.
    scrollAreaWidgetContents->setUpdatesEnabled(true);
    if (QWidget *content = SmoothScrollArea->widget())
        content->adjustSize();
    scrollAreaWidgetContents->update();
}

void ShuyukuView::add_db_item(const QVariantMap &result_data)
{
    namespace r = records::inputjson::result_keys;
    if (result_data.isEmpty())
        return;
    const QString content = result_data.value(r::text).toString();
    if (content.isEmpty()) {
        Toast(QStringLiteral("术语库内容不能为空"));
        return;
    }
    QString title = result_data.value(r::inputtitle).toString();
    if (title.isEmpty())
        title = QStringLiteral("无标题");
    const qint64 now = static_cast<qint64>(unix_time());
    QVariantMap entry{{row::keys::title, title},
                      {row::keys::content, content},
                      {row::keys::totop, 0},
                      {row::keys::add_time, now}};
    const qint64 id = DbDatabse().add_glossary(title, content, 0, now);
    entry.insert(row::keys::id, id);
    dev_log(QStringLiteral("新增术语库数据库，ID: ") + QString::number(id));
    // A negative id means the insert failed. Returning here leaves the cards and the published
    // choices as they were.
    if (id < 0) {
        ErrorToast(QStringLiteral("写入记录失败，请重启软件或联系客服。错误码：sql-0001"));
        return;
    }
    // isHidden() tells whether the placeholder itself was hidden, so the test also works while the
    // whole page is not on screen.
    if (!widget_empty->isHidden()) {
        widget_empty->hide();
        SmoothScrollArea->show();
    }
    QWidget *card = make_card(entry);
    _reload_shuyuku();
    scrollAreaWidgetContents->setUpdatesEnabled(false);
    // The new card is unpinned and goes to the top of the unpinned ones: with two pinned cards it
    // gets index 2.
    place_card(card, pinned_count());
}

void ShuyukuView::on_totop_view(const QString &name, int id, const QString &objname)
{
    // Any action name other than "top" unpins.
    const int totop = name == QLatin1String("top") ? 1 : 0;
    // Pinning and unpinning both reset add_time to the current time.
    DbDatabse().update_glossary(id, {{row::keys::totop, totop}, {row::keys::add_time, static_cast<qint64>(unix_time())}});
    QWidget *card = nullptr;
    for (int i = 0; i < verticalLayout_list->count() && !card; ++i) {
        QWidget *widget = verticalLayout_list->itemAt(i)->widget();
        if (widget && widget->objectName() == objname)
            card = widget;
    }
    if (!card)
        return;
    scrollAreaWidgetContents->setUpdatesEnabled(false);
    // The card leaves the layout before pinned_count() runs, so it can't count itself. With A and
    // B pinned above C, unpinning A counts only B and inserts at 1, giving B, A, C.
    verticalLayout_list->removeWidget(card);
    place_card(card, totop == 1 ? 0 : pinned_count());
}

void ShuyukuView::on_deleteItem(int id, const QString &objname)
{
    dev_log(QStringLiteral("删除术语库 id:%1 objname:%2").arg(id).arg(objname));
    // The row has to go before the reload below, which would otherwise publish it again.
    DbDatabse().delete_glossary(id);
    remove_card(objname);
    _reload_shuyuku();
}
