#include "views/about/aboutview.h"

#include "config/appglobal.h"
#include "kit/cardwidget.h"
#include "kit/fluenticon.h"
#include "kit/hyperlinklabel.h"
#include "kit/iconwidget.h"
#include "kit/label.h"
#include "views/home/homelinks.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QVBoxLayout>

AboutView::AboutView(QWidget *parent) : QWidget(parent)
{
    _init_ui();
    setObjectName(QStringLiteral("AboutView"));
}

void AboutView::_init_ui()
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(9, 9, 9, 9);
    page->setSpacing(20);

    auto *header = new kit::SimpleCardWidget(this);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(24, 24, 24, 24);
    headerLayout->setSpacing(16);
    auto *icon = new kit::IconWidget(QIcon(QStringLiteral(":/icons/ico")), header);
    icon->setFixedSize(56, 56);
    headerLayout->addWidget(icon);
    auto *titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(new kit::TitleLabel(QStringLiteral("Vesk AI"), header));
    badgeLabel = new kit::CaptionLabel(QStringLiteral(" MVP 版 "), header);
    badgeLabel->setStyleSheet(QStringLiteral("background-color: #0078d4; color: white; border-radius: 4px;"
                                             " padding: 2px 4px; font-weight: bold;"));
    badgeLabel->setTextColor(Qt::white, Qt::white);
    titleRow->addWidget(badgeLabel);
    titleRow->addStretch(1);
    titleBlock->addLayout(titleRow);
    titleBlock->addWidget(new kit::SubtitleLabel(QStringLiteral("本地化AI视频字幕翻译配音软件"), header));
    headerLayout->addLayout(titleBlock);
    headerLayout->addStretch(1);
    page->addWidget(header);

    auto *content = new kit::SimpleCardWidget(this);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(24, 20, 24, 20);
    contentLayout->setSpacing(12);
    auto *intro = new kit::BodyLabel(
        QStringLiteral("Vesk AI 是一款智能视频字幕翻译与配音软件，旨在解决视频全球化传播难题。\n"
                       "我们充分利用本地算力，以低成本的方式平滑语言带来的鸿沟，高效助力中文内容出海，并实现海外优质视频的母语化体验。"),
        content);
    intro->setWordWrap(true);
    contentLayout->addWidget(intro);
    stageLabel = new kit::CaptionLabel(
        QStringLiteral("💡 当前为 MVP 版本，更强大的自动配音、音色复刻与画面对齐功能正在陆续研发上线中，敬请期待！"), content);
    stageLabel->setWordWrap(true);
    stageLabel->setTextColor(QColor(appglobal.color), QColor(appglobal.color));
    contentLayout->addWidget(stageLabel);
    deviceLabel = new kit::BodyLabel(QStringLiteral("本机设备ID：") + appglobal.deviceId, content);
    deviceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    contentLayout->addWidget(deviceLabel);
    page->addWidget(content);

    auto *footer = new kit::SimpleCardWidget(this);
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(24, 16, 24, 16);
    footerLayout->addStretch(1);
    linkUrl = homelinks::supportGroupUrl(appglobal.app_data);
    // The kit's own opening is left unset: the link comes from outside and goes through the https check.
    linkButton = new kit::HyperlinkButton(QString(), QStringLiteral("加入官方QQ群 / 反馈"), footer, kit::FluentIcon::LINK);
    connect(linkButton, &QPushButton::clicked, this, [this] { homelinks::openHttps(linkUrl); });
    footerLayout->addWidget(linkButton);
    page->addWidget(footer);
    page->addStretch(1);
}
