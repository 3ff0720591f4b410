#include "views/dubs/dubhomeview.h"

#include "bus/dubsbus.h"
#include "component/section/toolcard.h"
#include "config/failureguard.h"
#include "utils/media/filecopy.h"
#include "utils/records/draftfiles.h"
#include "utils/records/flowdata.h"
#include "utils/records/info.h"
#include "views/dubs/dubdrafts.h"
#include "views/dubs/dubrecorditem.h"

#include "kit/fluenticon.h"

#include <QDir>

namespace {

QList<ojson::Value> dub_cards()
{
    using ojson::Value;
    const QString filetype = QStringLiteral("audio");
    Value text = tool_card({"text_to_dub", "txtvoice", "文稿配音", "text", "wav", "输入任意文本、分配角色，一键完成配音",
                            Value::array({"input"}), "#607d8b", filetype});
    text.insert(records::flowdata::keys::flow_inputjson,
                Value::object({{QStringLiteral("title"), "输入文本"},
                               {QStringLiteral("placeholderText"), "请输入需要配音的文稿"},
                               {QStringLiteral("content"), ""}}));
    return {tool_card({"srt_to_dub", "zhuanxie", "字幕配音", "srt", "wav", "上传字幕、自动原声克隆，一键完成所有配音。",
                       Value::array({"srt", "vtt"}), "#10B981", filetype}),
            text};
}

}  // namespace

DubHomeView::DubHomeView(QWidget *parent)
    : SectionHomeView(dubsBus, dub_drafts(), QStringLiteral("DubHomeView"), QStringLiteral("「配音」工作台"), dub_cards(),
                      [](SectionHomeView *page) { return new DubRecordItem(page); }, parent)
{
}

bool DubHomeView::_prepare_draft(ojson::Value &info)
{
    namespace keys = records::info::keys;
    ojson::Value srt_path;  // none for a text draft
    const QString file_path = records::info::file_path(info);
    if (!file_path.isEmpty()) {
        // Any accepted format is kept under the one name, unchanged.
        const QString copy = QDir(records::info::draftdir(info)).filePath(draftfiles::up_srt_path);
        QString error;
        if (!utool::copy_file_keeping_times(file_path, copy, &error)) {
            reportFailure(QStringLiteral("OSError"), error, QStringLiteral("  copying the uploaded subtitle of a new dubbing draft"));
            return false;
        }
        srt_path = copy;
    }
    if (info.value(keys::flowdata).isObject())
        info[keys::flowdata].insert(records::flowdata::keys::flow_srt_path, srt_path);
    return true;
}

void DubHomeView::on_openAllEdit()
{
    const bool leaving = alldelete_state;
    PushButton->setIcon(leaving ? kit::FluentIcon::ALIGNMENT : kit::FluentIcon::LEFT_ARROW);
    PushButton->setText(leaving ? QStringLiteral("批量管理") : QStringLiteral("退出批量管理"));
    emit dubsBus.alldeleteBus(leaving);
    alldelete_state = !leaving;
    CheckBox->setVisible(!leaving);
    PushButton_2->setVisible(!leaving);
}
