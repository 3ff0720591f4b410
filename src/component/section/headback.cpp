#include "component/section/headback.h"

#include "component/tables/presshook.h"
#include "utils/media/utoolshell.h"
#include "utils/records/flowdata.h"
#include "utils/records/info.h"

#include "kit/fluenticon.h"

HeaderBack::HeaderBack(QWidget *parent, const QVariantMap &item) : QWidget(parent)
{
    setupUi(this);
    header_file_text->setText(records::info::file_path(item));
    // A draft without a file (typed text) shows no divider before an empty file name.
    VerticalSeparator_header->setVisible(!header_file_text->text().isEmpty());
    header_back_button->setIcon(kit::FluentIcon::RETURN);
    header_title->setText(records::flowdata::flow_title(item));
    route_mouse_press(header_file_text, [this](QMouseEvent *event) { on_filedir(event); });
    connect(header_back_button, &QPushButton::clicked, this, [this] { on_backhome(); });
}

void HeaderBack::on_filedir(QMouseEvent *)
{
    utool::reveal_in_explorer(header_file_text->text());
}
