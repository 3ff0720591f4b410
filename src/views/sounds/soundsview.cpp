#include "views/sounds/soundsview.h"

#include "views/sounds/view/listsoundview.h"
#include "views/sounds/view/myaddsoundview.h"

#include "kit/pivot.h"
#include "kit/pushbutton.h"
#include "kit/separator.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

SoundsView::SoundsView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SoundsView"));
    main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(6);
    _build_header();
    container_widget = new QWidget(this);
    container_widget->setContentsMargins(0, 0, 0, 0);
    stacked_layout = new QStackedLayout(container_widget);
    my_sound = new MyAddSoundView(this);
    list_sound = new ListSoundView(this);
    stacked_layout->addWidget(my_sound);
    stacked_layout->addWidget(list_sound);
    on_tab_clicked(0);
    main_layout->addLayout(header_layout);
    main_layout->addWidget(container_widget);
    connect(action_button, &QPushButton::clicked, my_sound, &MyAddSoundView::on_action_button_clicked);
}

void SoundsView::_build_header()
{
    pivot = new kit::Pivot(this);
    pivot->addItem(QStringLiteral("sound_my"), QStringLiteral("我的音色"), [this] { on_tab_clicked(0); });
    pivot->addItem(QStringLiteral("sound_list"), QStringLiteral("音色广场"), [this] { on_tab_clicked(1); });
    pivot->setCurrentItem(QStringLiteral("sound_my"));
    pivot->setItemFontSize(14);
    action_button = new kit::PrimaryPushButton(QStringLiteral("创建音色"), this);
    top_row_layout = new QHBoxLayout;
    top_row_layout->setContentsMargins(0, 9, 18, 0);
    top_row_layout->addWidget(pivot);
    top_row_layout->addStretch(1);
    top_row_layout->addWidget(action_button);
    separator = new kit::HorizontalSeparator(this);
    separator->setMinimumHeight(1);
    separator->setMaximumHeight(1);
    header_layout = new QVBoxLayout;
    header_layout->setContentsMargins(0, 0, 0, 0);
    header_layout->setSpacing(6);
    header_layout->addLayout(top_row_layout);
    header_layout->addWidget(separator);
}

void SoundsView::on_tab_clicked(int index)
{
    stacked_layout->setCurrentIndex(index);
    if (index == 1 && !list_sound->is_init)
        QTimer::singleShot(300, list_sound, &ListSoundView::_init_view_load);
}
