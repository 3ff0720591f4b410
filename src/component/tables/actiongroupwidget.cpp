/*
 * Builds the bar's three entries and binds each button pointer by its position in that list, so
 * the entries' order and the at() indexes must change together.
 */
#include "component/tables/actiongroupwidget.h"

#include "utils/isset.h"

#include "kit/fluenticon.h"

namespace {

QList<RowActionBar::Entry> entries(const QVariantMap &prams)
{
    return {{kit::FluentIcon::PLAY, QStringLiteral("试听段落"), is_set(prams.value(QStringLiteral("showplay")))},
            {kit::FluentIcon::CUT, QStringLiteral("拆分段落")},
            {kit::FluentIcon::DELETE, QStringLiteral("删除段落")}};
}

}  // namespace

ActionGroupWidget::ActionGroupWidget(QWidget *parent, const QVariantMap &prams)
    : RowActionBar(parent, entries(prams)), btn_play(buttons().at(0)), btn_cut(buttons().at(1)),
      btn_delete(buttons().at(2))
{
}
