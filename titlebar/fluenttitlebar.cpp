/*
 * Rearranges the base title bar's layout: the window buttons move to the top right, and an icon
 * and title go in at the left. Both labels follow the window through its change signals, and the
 * style sheet is set again on each theme change.
 */
#include "titlebar/fluenttitlebar.h"

#include "kit/theme.h"
#include "titlebar/closebutton.h"
#include "titlebar/maximizebutton.h"
#include "titlebar/minimizebutton.h"
#include "titlebar/titlebarstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FluentTitleBar::FluentTitleBar(QWidget *parent)
    : TitleBar(parent), iconLabel(new QLabel(this)), titleLabel(new QLabel(this))
{
    setFixedHeight(48);
    auto *buttonLayout = new QHBoxLayout;
    buttonLayout->setSpacing(0);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setAlignment(Qt::AlignTop);
    for (QWidget *button : QList<QWidget *>{minBtn, maxBtn, closeBtn}) {
        // Taken out of the base's row first, as the button gets a new place in the nested layout.
        hBoxLayout->removeWidget(button);
        buttonLayout->addWidget(button);
    }
    auto *vBoxLayout = new QVBoxLayout;
    vBoxLayout->setSpacing(0);
    vBoxLayout->setContentsMargins(0, 0, 0, 0);
    vBoxLayout->addLayout(buttonLayout);
    // The stretch takes the height left below the buttons and keeps them at the top.
    vBoxLayout->addStretch(1);
    hBoxLayout->addLayout(vBoxLayout, 0);

    iconLabel->setFixedSize(18, 18);
    iconLabel->setScaledContents(true);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    // The indices build on each other: margin 0, icon 1, gap 2, title 3.
    hBoxLayout->insertSpacing(0, 20);
    hBoxLayout->insertWidget(1, iconLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    hBoxLayout->insertSpacing(2, 2);
    hBoxLayout->insertWidget(3, titleLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);

    QWidget *win = window();
    const auto showIcon = [this](const QIcon &icon) { iconLabel->setPixmap(icon.pixmap(18, 18)); };
    // The signals report only later changes, so the current icon and title are copied once here.
    showIcon(win->windowIcon());
    titleLabel->setText(win->windowTitle());
    connect(win, &QWidget::windowIconChanged, this, showIcon);
    connect(win, &QWidget::windowTitleChanged, titleLabel, &QLabel::setText);

    _applyStyle();
    connect(&kit::ThemeState::instance(), &kit::ThemeState::changed, this, &FluentTitleBar::_applyStyle);
}

void FluentTitleBar::_applyStyle() { setStyleSheet(titleBarStyleSheet(kit::isDarkTheme())); }
