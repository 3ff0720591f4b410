#include "views/dubs/dubrecorditem.h"

#include "bus/dubsbus.h"
#include "utils/records/info.h"

DubRecordItem::DubRecordItem(QWidget *parent) : SectionRecordItem(dubsBus, parent) {}

void DubRecordItem::open_filepath(QMouseEvent *e)
{
    // A text draft has no file: its name opens it, without the engine check of the edit button.
    if (!records::info::inputtext(item).isEmpty())
        open_edit(e);
    else
        RecordItem::open_filepath(e);
}

QString DubRecordItem::_delete_label() const
{
    const QString name = records::info::base_name(item);
    if (!name.isEmpty())
        return name;
    // The whole text, line breaks included, unlike the row's own name.
    return _short_text(records::info::inputtext(item));
}
