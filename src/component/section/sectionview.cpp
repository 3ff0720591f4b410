#include "component/section/sectionview.h"

#include "bus/sectionsignalbus.h"
#include "component/section/drafttable.h"
#include "component/section/headback.h"
#include "component/section/sectionhome.h"
#include "component/steps/saveflush.h"
#include "config/devlog.h"
#include "utils/media/draftdirdelete.h"
#include "utils/messages/message.h"
#include "utils/records/draftitem.h"
#include "utils/records/flowdata.h"
#include "utils/records/info.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStackedLayout>

#include <utility>

namespace {

const QString kForeignFolder =
    QStringLiteral("该草稿记录指向的文件夹不属于它，已拒绝打开，以免改动其他文件。请删除该草稿后重新创建。");

}  // namespace

SectionView::SectionView(const QString &objectName, SectionSignalBus &bus, WorkflowTools tools_,
                         const HomeFactory &makeHome, QWidget *parent)
    : QWidget(parent), stacked_layout(new QStackedLayout(this)), tools(std::move(tools_))
{
    setObjectName(objectName);
    home_page = makeHome(this);
    connect(home_page, &SectionHomeView::open_workflow_stacked, this, &SectionView::add_to_workflow);
    stacked_layout->addWidget(home_page);
    stacked_layout->setCurrentIndex(0);
    connect(&bus, &SectionSignalBus::opentohome, this, &SectionView::go_to_home);
    connect(&bus, &SectionSignalBus::opentoedit, this, &SectionView::add_to_workflow);
}

void SectionView::add_to_workflow(const QVariantMap &item)
{
    dev_log(QStringLiteral("flow_data ")
            + QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(item)).toJson(QJsonDocument::Compact)));
    // A record is outside input: one whose folder is not its own (another draft's, another
    // section's, a place outside the draft root, none at all) opens no page, so nothing is written
    // or deleted there. Its own folder, if gone, is made again. A draft that is not stored is
    // refused by the page itself.
    const QString vid = records::draftitem::vid(item);
    const DraftTable &table = home_page->draft_table();
    if (!vid.isEmpty() && table.get(vid) && !utool::open_draft_dir(records::info::draftdir(item), vid, table.table)) {
        dev_log(QStringLiteral("草稿目录不属于该草稿，拒绝打开：") + records::info::draftdir(item));
        pageMessage(kForeignFolder);
        return;
    }
    const WorkflowPageFactory factory = tools.value(records::flowdata::flow_name(item));
    HeaderBack *page = factory ? factory(this, item) : nullptr;
    if (!page) {
        ErrorToast(QStringLiteral("不存在的工作流页面"));
        return;
    }
    workflow_page = page;
    if (!page->init_iteminfo(records::draftitem::vid(item))) {
        // It never entered the stack; hidden so it does not show over the home page meanwhile.
        page->hide();
        page->deleteLater();
        workflow_page = nullptr;
        return;
    }
    stacked_layout->addWidget(page);
    stacked_layout->setCurrentWidget(page);
}

void SectionView::go_to_home()
{
    stacked_layout->setCurrentIndex(0);
    while (stacked_layout->count() > 1) {
        QWidget *page = stacked_layout->widget(stacked_layout->count() - 1);
        // Its editors' last writes land, or the user is told, before the page goes.
        saveflush::all_within(*page);
        stacked_layout->removeWidget(page);
        page->hide();
        page->deleteLater();
        dev_log(QStringLiteral("已删除：") + page->objectName());
    }
    workflow_page = nullptr;
}
