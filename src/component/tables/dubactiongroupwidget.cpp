/*
 * Takes its button pointers by position from a fixed list of three entries, so moving an entry
 * means changing the at() indexes with it.
 */
#include "component/tables/dubactiongroupwidget.h"

#include "kit/fluenticon.h"

namespace dubtable {

ActionGroupWidget::ActionGroupWidget(QWidget *parent, const QVariantMap &)
    : RowActionBar(parent, {{kit::FluentIcon::SYNC, QStringLiteral("生成单条配音")},
                            {kit::FluentIcon::CUT, QStringLiteral("拆分段落")},
                            {kit::FluentIcon::DELETE, QStringLiteral("删除段落，快捷键(Delete)")}}),
      btn_rest(buttons().at(0)), btn_cut(buttons().at(1)), btn_delete(buttons().at(2))
{
}

}  // namespace dubtable
