#include "kit/teachingtip.h"

#include "kit/colors.h"
#include "kit/fluenticon.h"
#include "kit/iconwidget.h"
#include "kit/label.h"
#include "kit/theme.h"
#include "kit/toolbutton.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace kit {
namespace {
constexpr int kTail = 8;
}

TeachingTip *TeachingTip::create(QWidget *target, const QString &title, const QString &content, const IconSource &icon,
                                 bool isClosable, int duration, TeachingTipTailPosition tailPosition, QWidget *parent)
{
    QWidget *owner = parent ? parent : target;
    if (!owner)
        return nullptr;
    auto *tip = new TeachingTip(target, title, content, icon, isClosable, duration, tailPosition, owner->window());
    tip->show();
    return tip;
}

TeachingTip::TeachingTip(QWidget *target, const QString &title, const QString &content, const IconSource &icon,
                         bool isClosable, int duration, TeachingTipTailPosition tail, QWidget *host)
    : QFrame(host), m_target(target), m_title(title), m_content(content), m_tail(tail), m_closable(isClosable),
      m_duration(duration)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const int t = kTail;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12 + (tail == TeachingTipTailPosition::LEFT ? t : 0),
                            10 + (tail == TeachingTipTailPosition::TOP ? t : 0),
                            8 + (tail == TeachingTipTailPosition::RIGHT ? t : 0),
                            10 + (tail == TeachingTipTailPosition::BOTTOM ? t : 0));
    row->setSpacing(10);
    if (!icon.isNull()) {
        auto *iconWidget = new IconWidget(icon, this);
        iconWidget->setFixedSize(20, 20);
        row->addWidget(iconWidget, 0, Qt::AlignTop);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    if (!title.isEmpty())
        texts->addWidget(new StrongBodyLabel(title, this));
    auto *contentLabel = new BodyLabel(content, this);
    contentLabel->setWordWrap(true);
    contentLabel->setMaximumWidth(360);
    texts->addWidget(contentLabel);
    row->addLayout(texts, 1);
    if (isClosable) {
        auto *close = new TransparentToolButton(FluentIcon::CLOSE, this);
        close->setFixedSize(26, 26);
        close->setIconSize(QSize(10, 10));
        connect(close, &QToolButton::clicked, this, &QWidget::close);
        row->addWidget(close, 0, Qt::AlignTop);
    }
    onThemeChanged(this, [this](bool) { update(); });
}

void TeachingTip::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    adjustSize();
    place();
    raise();
    if (m_duration >= 0)
        QTimer::singleShot(m_duration, this, &QWidget::close);
}

void TeachingTip::place()
{
    if (!m_target || !parentWidget())
        return;
    const QRect r(m_target->mapTo(parentWidget(), QPoint(0, 0)), m_target->size());
    QPoint pos;
    switch (m_tail) {
    case TeachingTipTailPosition::TOP: pos = {r.center().x() - width() / 2, r.bottom() + 2}; break;
    case TeachingTipTailPosition::BOTTOM: pos = {r.center().x() - width() / 2, r.top() - height() - 2}; break;
    case TeachingTipTailPosition::LEFT: pos = {r.right() + 2, r.center().y() - height() / 2}; break;
    case TeachingTipTailPosition::RIGHT: pos = {r.left() - width() - 2, r.center().y() - height() / 2}; break;
    }
    const QSize host = parentWidget()->size();
    pos.setX(std::clamp(pos.x(), 0, std::max(0, host.width() - width())));
    pos.setY(std::clamp(pos.y(), 0, std::max(0, host.height() - height())));
    move(pos);
}

void TeachingTip::paintEvent(QPaintEvent *)
{
    const Colors c = colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPolygonF tail;
    const QPointF mid = body.center();
    switch (m_tail) {
    case TeachingTipTailPosition::TOP:
        body.setTop(body.top() + kTail);
        tail << QPointF(mid.x() - kTail, body.top()) << QPointF(mid.x(), body.top() - kTail) << QPointF(mid.x() + kTail, body.top());
        break;
    case TeachingTipTailPosition::BOTTOM:
        body.setBottom(body.bottom() - kTail);
        tail << QPointF(mid.x() - kTail, body.bottom()) << QPointF(mid.x(), body.bottom() + kTail)
             << QPointF(mid.x() + kTail, body.bottom());
        break;
    case TeachingTipTailPosition::LEFT:
        body.setLeft(body.left() + kTail);
        tail << QPointF(body.left(), mid.y() - kTail) << QPointF(body.left() - kTail, mid.y()) << QPointF(body.left(), mid.y() + kTail);
        break;
    case TeachingTipTailPosition::RIGHT:
        body.setRight(body.right() - kTail);
        tail << QPointF(body.right(), mid.y() - kTail) << QPointF(body.right() + kTail, mid.y())
             << QPointF(body.right(), mid.y() + kTail);
        break;
    }
    QPainterPath path;
    path.addRoundedRect(body, 8, 8);
    QPainterPath arrow;
    arrow.addPolygon(tail);
    path = path.united(arrow);
    painter.setPen(QPen(c.controlBorder, 1));
    painter.setBrush(c.popup);
    painter.drawPath(path);
}

}  // namespace kit
