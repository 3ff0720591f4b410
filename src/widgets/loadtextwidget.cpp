#include "widgets/loadtextwidget.h"

#include "bus/signalbus.h"
#include "config/appglobal.h"
#include "kit/label.h"
#include "kit/progressring.h"
#include "kit/theme.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

LoadtextWidget::LoadtextWidget(QWidget *parent)
    : QWidget(parent ? parent : appglobal.app_self),
      progressRing(new kit::IndeterminateProgressRing(this)),
      label(new kit::BodyLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addStretch(1);
    progressRing->setFixedSize(30, 30);
    progressRing->setStrokeWidth(3);
    layout->addWidget(progressRing, 0, Qt::AlignHCenter);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    _setMask(kit::isDarkTheme());
    connect(&signalBus, &MainSignalBus::themeBus, this, &LoadtextWidget::_setMask);
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    hide();
}

void LoadtextWidget::showText(const QString &text)
{
    label->setText(text);
    _fitParent();
    show();
    raise();
}

QString LoadtextWidget::text() const
{
    return label->text();
}

void LoadtextWidget::_setMask(bool dark)
{
    m_maskColor = dark ? QColor(0, 0, 0, 150) : QColor(255, 255, 255, 170);
    update();
}

void LoadtextWidget::_fitParent()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
}

bool LoadtextWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        _fitParent();
    return QWidget::eventFilter(watched, event);
}

void LoadtextWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_maskColor);
}
