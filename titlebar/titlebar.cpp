#include "titlebar/titlebar.h"

#include "titlebar/closebutton.h"
#include "titlebar/maximizebutton.h"
#include "titlebar/minimizebutton.h"
#include "titlebar/ruloqunbutton.h"
#include "titlebar/ruloservicebtn.h"
#include "titlebar/rulothemebutton.h"
#include "titlebar/rulourlbutton.h"

#include <QHBoxLayout>

TitleBar::TitleBar(QWidget *parent) : TitleBarBase(parent), hBoxLayout(new QHBoxLayout(this))
{
    hBoxLayout->setSpacing(0);
    hBoxLayout->setContentsMargins(0, 0, 0, 0);
    hBoxLayout->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    hBoxLayout->addStretch(1);
    const QList<QWidget *> addedButtons{RuloUrlBtn, RuloQunBtn, RuloThemeBtn, RuloServiceBtn};
    for (QWidget *button : addedButtons)
        hBoxLayout->addWidget(button, 0, Qt::AlignRight | Qt::AlignTop);
    hBoxLayout->addWidget(minBtn, 0, Qt::AlignRight);
    hBoxLayout->addWidget(maxBtn, 0, Qt::AlignRight);
    hBoxLayout->addWidget(closeBtn, 0, Qt::AlignRight);
}
