#include "views/about/aboutview.h"

#include "config/appglobal.h"
#include "config/gui/appicon.h"
#include "kit/fluenticon.h"
#include "views/about/aboutviewstyle.h"
#include "widgets/homelinks.h"

#include <QIcon>

AboutView::AboutView(QWidget *parent) : QWidget(parent)
{
    _init_ui();
    setObjectName(QStringLiteral("AboutView"));
}

void AboutView::_init_ui()
{
    setupUi(this);
    iconWidget->setIcon(applicationIcon());
    badgeLabel->setStyleSheet(aboutviewstyle::badge());
    stageLabel->setTextColor(QColor(appglobal.color), QColor(appglobal.color));
    deviceLabel->setText(deviceLabel->text() + appglobal.deviceId);
    linkUrl = homelinks::supportGroupUrl(appglobal.app_data);
    // The kit's own opening stays unset: the link comes from outside and goes through the https check.
    linkButton->setIcon(kit::FluentIcon::LINK);
    connect(linkButton, &QPushButton::clicked, this, [this] { homelinks::openHttps(linkUrl); });
}
