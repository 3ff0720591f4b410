#include "views/sounds/soundsview.h"

#include "kit/pushbutton.h"

#include <QHBoxLayout>

SoundsView::SoundsView(QWidget *parent)
    : StandinSectionPage(QStringLiteral("SoundsView"), {QStringLiteral("我的音色"), QStringLiteral("音色广场")}, nullptr,
                         parent),
      addButton(new kit::PrimaryPushButton(QStringLiteral("创建音色"), headerRow))
{
    headerRow->layout()->addWidget(addButton);
}
