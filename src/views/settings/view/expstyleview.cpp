/*
 * Lists the stored subtitle presets as cards and keeps them in step with the table. The bus signal
 * and the header button both reread the rows and rebuild the cards, while a deletion takes out
 * just the one card and then rereads the rows.
 */
#include "views/settings/view/expstyleview.h"

#include "bus/videosbus.h"
#include "config/devlog.h"
#include "kit/fluenticon.h"
#include "utils/database/dbdatabase.h"
#include "utils/messages/message.h"
#include "utils/records/listrow.h"
#include "views/settings/view/styleitem.h"

ExpStyleView::ExpStyleView(QWidget *parent) : CardListPage(QStringLiteral("ExpStyleView"), parent)
{
    // Called here because _reload_shuyuku is still pure virtual while the base constructor runs.
    _load_data();
    _is_init_load = false;
    // A preset saved in a workbench is listed without a refresh.
    connect(&videosBus, &VideosSignalBus::expstyles_changed, this, [this] {
        _load_data();
        // Before the tab's first load only the rows are refreshed; that load builds the cards from
        // them.
        if (_is_init_load)
            _load_view();
    });
}

std::optional<TabHeaderButton> ExpStyleView::rightBotton() const
{
    return TabHeaderButton{true, kit::FluentIcon::SYNC, QStringLiteral("刷新列表")};
}

QString ExpStyleView::empty_text() const { return QStringLiteral("还没有任何预设的字幕样式"); }

void ExpStyleView::_reload_shuyuku() { datalist = newest_rows(DbDatabse().get_expstyle()); }

QWidget *ExpStyleView::make_card(const QVariantMap &preset)
{
    auto *card = new StyleItem(this);
    // A row the card cannot read is left out, so the other presets still show.
    if (!card->add_data(preset)) {
        dev_log(QStringLiteral("字幕预设无法显示，id: ") + QString::number(records::listrow::id(preset)));
        // Deleted directly: the card is in no layout and has no connection to this page yet.
        delete card;
        return nullptr;
    }
    connect(card, &StyleItem::delete_bus, this, &ExpStyleView::on_deleteItem);
    return card;
}

void ExpStyleView::on_header_button_clicked()
{
    _load_data();
    if (datalist.isEmpty()) {
        Toast(QStringLiteral("还没有预设过样式"));
        return;
    }
    _load_view();
}

void ExpStyleView::on_deleteItem(int id, const QString &objname)
{
    DbDatabse().delete_expstyle(id);
    remove_card(objname);
    _reload_shuyuku();
}
