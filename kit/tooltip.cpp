#include "kit/tooltip.h"

#include "kit/colors.h"
#include "kit/theme.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace kit {

ToolTipFilter::ToolTipFilter(QWidget *parent, int showDelay, ToolTipPosition position)
    : QObject(parent), m_widget(parent), m_timer(new QTimer(this)), m_position(position)
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(showDelay);
    connect(m_timer, &QTimer::timeout, this, &ToolTipFilter::showTip);
    parent->installEventFilter(this);
}

void ToolTipFilter::setShowDelay(int ms) { m_timer->setInterval(ms); }

bool ToolTipFilter::isTipVisible() const { return m_tip && m_tip->isVisible(); }

QString ToolTipFilter::tipText() const { return m_tip ? m_tip->text() : QString(); }

bool ToolTipFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        return true;  // the kit's tip replaces Qt's
    case QEvent::Enter:
        m_timer->start();
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
    case QEvent::Destroy:
        m_timer->stop();
        hideTip();
        break;
    default:
        break;
    }
    return false;
}

void ToolTipFilter::showTip()
{
    if (!m_widget->isEnabled() || m_widget->toolTip().isEmpty())
        return;
    if (!m_tip) {
        m_tip = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        m_tip->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_widget, &QObject::destroyed, m_tip.data(), &QWidget::close);
    }
    const Colors c = colors();
    m_tip->setFont(kit::font(12));
    m_tip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
                                        " padding: 5px 8px; }")
                             .arg(qss(c.text), qss(c.popup), qss(c.controlBorder)));
    m_tip->setText(m_widget->toolTip());
    m_tip->adjustSize();
    const QPoint topLeft = m_widget->mapToGlobal(QPoint(0, 0));
    const QSize w = m_widget->size(), t = m_tip->size();
    QPoint pos;
    switch (m_position) {
    case ToolTipPosition::TOP: pos = {topLeft.x() + (w.width() - t.width()) / 2, topLeft.y() - t.height() - 4}; break;
    case ToolTipPosition::BOTTOM: pos = {topLeft.x() + (w.width() - t.width()) / 2, topLeft.y() + w.height() + 4}; break;
    case ToolTipPosition::LEFT: pos = {topLeft.x() - t.width() - 4, topLeft.y() + (w.height() - t.height()) / 2}; break;
    case ToolTipPosition::RIGHT: pos = {topLeft.x() + w.width() + 4, topLeft.y() + (w.height() - t.height()) / 2}; break;
    }
    m_tip->move(pos);
    m_tip->show();
}

void ToolTipFilter::hideTip()
{
    if (m_tip)
        m_tip->hide();
}

}  // namespace kit
