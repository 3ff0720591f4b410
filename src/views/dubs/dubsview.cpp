#include "views/dubs/dubsview.h"

#include "bus/dubsbus.h"
#include "component/section/headback.h"
#include "config/devlog.h"
#include "views/dubs/dubhomeview.h"
#include "views/dubs/dubtools.h"

#include <QStackedLayout>

DubsView::DubsView(QWidget *parent)
    : SectionView(QStringLiteral("DubsView"), dubsBus, dub_tools(),
                  [](QWidget *section) { return new DubHomeView(section); }, parent)
{
}

void DubsView::close_workflow()
{
    stacked_layout->setCurrentWidget(home_page);
    if (!workflow_page)
        return;
    stacked_layout->removeWidget(workflow_page);
    workflow_page->hide();
    workflow_page->deleteLater();
    workflow_page = nullptr;
    for (int index = 0; index < stacked_layout->count(); ++index) {
        const QWidget *page = stacked_layout->widget(index);
        const QString name = page->objectName().isEmpty() ? QString::fromLatin1(page->metaObject()->className())
                                                          : page->objectName();
        dev_log(QStringLiteral("索引 ") + QString::number(index) + QStringLiteral(": ") + name);
    }
}
