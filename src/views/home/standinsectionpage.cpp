#include "views/home/standinsectionpage.h"

#include "bus/sectionsignalbus.h"
#include "kit/pivot.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

StandinSectionPage::StandinSectionPage(const QString &objectName, const QStringList &tabs, SectionSignalBus *bus,
                                       QWidget *parent)
    : QWidget(parent), stackedLayout(new QStackedLayout), headerRow(new QWidget(this))
{
    setObjectName(objectName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    auto *header = new QHBoxLayout(headerRow);
    header->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(headerRow);
    headerRow->setVisible(!tabs.isEmpty());
    if (!tabs.isEmpty()) {
        pivot = new kit::Pivot(headerRow);
        header->addWidget(pivot);
        header->addStretch(1);
    }
    layout->addLayout(stackedLayout, 1);
    const int pages = tabs.isEmpty() ? 1 : int(tabs.size());
    for (int i = 0; i < pages; ++i)
        stackedLayout->addWidget(new QWidget(this));
    for (int i = 0; i < tabs.size(); ++i) {
        const QString key = QStringLiteral("tab%1").arg(i);
        pivot->addItem(key, tabs.at(i), [this, i] { stackedLayout->setCurrentIndex(i); });
    }
    if (pivot)
        pivot->setCurrentItem(QStringLiteral("tab0"));
    if (bus)
        connect(bus, &SectionSignalBus::opentohome, this, [this] { stackedLayout->setCurrentIndex(0); });
}
