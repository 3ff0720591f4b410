/*
 * Covers a parent widget with a mask and a centred card that holds a ring and a line of text. The
 * constructor builds it hidden; showText fills the card and shows it, and showEvent then starts
 * the fade. A resize of the parent reaches resize_to_parent through the event filter, and the
 * overlay's own resizeEvent stretches the mask, which no layout manages.
 */
#include "widgets/loadtextwidget.h"

#include "bus/signalbus.h"
#include "config/appglobal.h"
#include "widgets/loadtextwidgetstyle.h"

#include "kit/label.h"
#include "kit/progressring.h"
#include "kit/theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPropertyAnimation>

LoadtextWidget::LoadtextWidget(QWidget *parent, double dop, double lop)
    : QWidget(parent ? parent : appglobal.app_self), _dop(dop), _lop(lop), windowMask(new QWidget(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content = new QWidget(this);
    // The card's style sheet selects this object name, so its border and background do not spread
    // to the ring and the label inside.
    content->setObjectName(QStringLiteral("loadtextContent"));
    content->setAttribute(Qt::WA_StyledBackground);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(20, 14, 20, 14);
    contentLayout->setSpacing(8);
    contentLayout->setAlignment(Qt::AlignCenter);
    IndeterminateProgressRing = new kit::IndeterminateProgressRing(content);
    IndeterminateProgressRing->setFixedSize(30, 30);
    IndeterminateProgressRing->setStrokeWidth(3);
    BodyLabel = new kit::BodyLabel(QString(), content);
    BodyLabel->setAlignment(Qt::AlignCenter);
    contentLayout->addWidget(IndeterminateProgressRing, 0, Qt::AlignCenter);
    contentLayout->addWidget(BodyLabel, 0, Qt::AlignCenter);
    layout->addWidget(content, 0, Qt::AlignCenter);
    windowMask->lower();

    m_fade = new QPropertyAnimation(this);
    m_fade->setPropertyName("opacity");
    m_fade->setDuration(200);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    // The effect lives only while the overlay fades in: it renders the whole overlay off screen.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });

    // The bus reports later theme changes; the direct call below gives the first colours.
    connect(&signalBus, &MainSignalBus::themeBus, this, &LoadtextWidget::_theme_dark);
    _theme_dark(kit::isDarkTheme());
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    resize_to_parent();
    // Hidden explicitly, so showing the parent does not bring the overlay up with it.
    hide();
}

void LoadtextWidget::showText(const QString &text)
{
    BodyLabel->setText(text);
    // A longer text widens the card now, not a frame later.
    content->adjustSize();
    layout()->invalidate();
    layout()->activate();
    show();
    raise();
}

void LoadtextWidget::resize_to_parent()
{
    if (parentWidget())
        setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
}

void LoadtextWidget::_theme_dark(bool isdrak)
{
    windowMask->setStyleSheet(loadtextwidgetstyle::mask(isdrak, _dop, _lop));
    content->setStyleSheet(loadtextwidgetstyle::content(isdrak));
}

bool LoadtextWidget::eventFilter(QObject *obj, QEvent *event)
{
    // The parent already has its new size when this event arrives. The event is only watched, so
    // the parent still handles it.
    if (obj == parentWidget() && event->type() == QEvent::Resize)
        resize_to_parent();
    return QWidget::eventFilter(obj, event);
}

void LoadtextWidget::showEvent(QShowEvent *event)
{
    raise();
    // The animation refuses a new target while it runs, so a fade still under way is stopped
    // first; stopped midway it emits no finished signal. setGraphicsEffect then deletes the
    // previous effect.
    m_fade->stop();
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.0);
    setGraphicsEffect(effect);
    m_fade->setTargetObject(effect);
    m_fade->start();
    QWidget::showEvent(event);
}

void LoadtextWidget::resizeEvent(QResizeEvent *event)
{
    windowMask->setGeometry(rect());
    QWidget::resizeEvent(event);
}

// QWidget ignores mouse events by default, which passes them up to the parent; accepting them here
// keeps them from the covered widget.
void LoadtextWidget::mousePressEvent(QMouseEvent *event) { event->accept(); }
void LoadtextWidget::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void LoadtextWidget::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }
void LoadtextWidget::wheelEvent(QWheelEvent *event) { event->accept(); }
