#include "component/steps/subtitleload.h"

#include "utils/messages/message.h"
#include "utils/subtitle/subtitlefiles.h"
#include "widgets/emptyview.h"

#include "kit/label.h"

#include <QFileInfo>

namespace subtitleload {

bool begin(const QString &filepath, EmptyView &empty)
{
    if (filepath.isEmpty() || !QFileInfo::exists(filepath)) {
        pageMessage(subtitlefiles::file_missing);
        return false;
    }
    empty.desc->hide();
    empty.loading->show();
    return true;
}

void shown(int count, EmptyView &empty, QWidget &grid_card, qsizetype dropped, qsizetype first_dropped,
           qsizetype replaced)
{
    Toast(subtitlefiles::loaded_count(count, dropped, first_dropped, replaced));
    empty.desc->hide();
    empty.loading->hide();
    empty.hide();
    grid_card.show();
}

void failed(const QString &why, EmptyView &empty)
{
    empty.loading->hide();
    empty.desc->setText(why);
    empty.desc->show();
    empty.show();
}

}  // namespace subtitleload
