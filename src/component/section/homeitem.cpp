#include "component/section/homeitem.h"

#include "component/section/enginegate.h"
#include "component/section/flowicontile.h"
#include "component/tables/presshook.h"
#include "utils/clock.h"
#include "utils/media/folders.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/flowdata.h"
#include "utils/records/info.h"
#include "utils/records/inputjson.h"
#include "utils/records/upjson.h"
#include "widgets/inputbox.h"
#include "widgets/upfilebox.h"

#include "kit/fluenticon.h"
#include "kit/stylesheet.h"

#include <QUuid>

namespace flow = records::flowdata;

HomeItemWidget::HomeItemWidget(QWidget *parent) : kit::ElevatedCardWidget(parent)
{
    setupUi(this);
    verticalLayout->setContentsMargins(15, 18, 15, 15);
    const QColor arrow(0x99, 0x99, 0x99);
    TransparentToolButton->setIcon(kit::FluentIcon::RIGHT_ARROW.colored(arrow, arrow));
    // Disabled buttons swallow presses instead of passing them on; the card takes them itself.
    for (QWidget *pill : {static_cast<QWidget *>(PillPushButton), static_cast<QWidget *>(TransparentToolButton),
                          static_cast<QWidget *>(PillPushButton_2)})
        route_mouse_press(pill, [this](QMouseEvent *event) { show_upload_dialog(event); });
    // The chips only show the flow's input and output: disabled, but read as text.
    kit::setReadableWhenDisabled(PillPushButton);
    kit::setReadableWhenDisabled(PillPushButton_2);
}

void HomeItemWidget::add_data(const ojson::Value &record)
{
    item = record;
    StrongBodyLabel->setText(flow::flow_title(item));
    const QString input = flow::flow_in(item);
    PillPushButton->setText(input);
    PillPushButton->setVisible(!input.isEmpty());
    const QString output = flow::flow_out(item);
    PillPushButton_2->setText(output);
    PillPushButton_2->setVisible(!output.isEmpty());
    TransparentToolButton->setVisible(!output.isEmpty());
    CaptionLabel->setText(flow::flow_desc(item));
    setObjectName(flow::flow_name(item));
    if (flow::takes_typed_text(item)) {
        showinput = true;
        inputjson = flow::flow_inputjson(item);
    }
    _set_icon_bg(records::text(item, flow::keys::flow_color), flow::flow_icon(item));
    if (flow::flow_yulan(item)) {
        TransparentToolButton->hide();
        PillPushButton_2->hide();
        PillPushButton->setText(QStringLiteral("即将上线"));
    }
}

void HomeItemWidget::_set_icon_bg(const QString &color, const QString &icon)
{
    set_flow_icon_tile(ToolButton, color, icon);
}

void HomeItemWidget::mousePressEvent(QMouseEvent *event)
{
    show_upload_dialog(event);
}

void HomeItemWidget::show_upload_dialog(QMouseEvent *)
{
    if (flow::flow_yulan(item)) {
        Toast(QStringLiteral("该工作流即将上线！"));
        return;
    }
    if (!engine_ready_for(item))
        return;
    const std::optional<ojson::Value> draft = showinput ? _typed_text_draft() : _file_draft();
    if (draft)
        open_workflow(*draft);
}

std::optional<ojson::Value> HomeItemWidget::_typed_text_draft()
{
    InputBox box(inputjson);
    if (!dialogRunner().exec(box))
        return std::nullopt;
    const QString text = box.result_data.value(records::inputjson::result_keys::text).toString().trimmed();
    // Made only once the text is accepted, so a cancelled dialog leaves no folder behind.
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    const QString draftdir = utool::get_draftdir_path(flow::typed_text_filetype(item), id);
    if (draftdir.isEmpty()) {
        // A draft without its folder would have its editors write elsewhere.
        ErrorToast(QStringLiteral("无法创建草稿目录"));
        return std::nullopt;
    }
    namespace k = records::info::keys;
    const QString empty;
    return ojson::Value::object({{k::adddate, current_date_time().toString(records::info::adddate_format)},
                                 {k::base_name, empty},
                                 {k::draftdir, draftdir},
                                 {k::duration, ojson::Value(0)},
                                 {k::ext, empty},
                                 {k::file_name, empty},
                                 {k::file_path, empty},
                                 {k::filesize, empty},
                                 {k::md5, id},
                                 {k::strtime, empty},
                                 {k::title, empty},
                                 {k::inputtext, text}});
}

std::optional<ojson::Value> HomeItemWidget::_file_draft()
{
    namespace u = records::upjson::keys;
    // A card key that is missing goes to the dialog as none.
    const auto passed = [this](const QString &key) { return item.value(key).toVariant(); };
    UpfileBox box({{u::filetype, passed(flow::keys::flow_filetype)},
                   {u::title, passed(flow::keys::flow_title)},
                   {u::desc, passed(flow::keys::flow_desc)},
                   {u::formats, passed(flow::keys::flow_formats)},
                   {u::splitaudio, true}});
    if (!dialogRunner().exec(box) || !box.result_data.isObject())
        return std::nullopt;
    return box.result_data;
}

void HomeItemWidget::open_workflow(ojson::Value data)
{
    data.insert(QStringLiteral("flowdata"), item);
    emit upfile_done(data);
}
