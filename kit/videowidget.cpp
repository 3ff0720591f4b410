#include "kit/videowidget.h"

#include "kit/mediaplayerbase.h"

#include <QGraphicsScene>
#include <QGraphicsVideoItem>

namespace kit {

namespace {
VideoPlayBarFactory &playBarFactory()
{
    static VideoPlayBarFactory factory;
    return factory;
}
constexpr int barMargin = 15;
}  // namespace

void VideoWidget::setPlayBarFactory(VideoPlayBarFactory factory) { playBarFactory() = std::move(factory); }

VideoWidget::VideoWidget(QWidget *parent) : QGraphicsView(parent), videoItem(new QGraphicsVideoItem)
{
    auto *scene = new QGraphicsScene(this);
    scene->addItem(videoItem);
    setScene(scene);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::black);
    setMouseTracking(true);
    if (playBarFactory())
        setPlayBar(playBarFactory()(this));
}

void VideoWidget::setPlayBar(VideoPlayBar *bar)
{
    if (playBar && playBar != bar)
        playBar->barWidget()->deleteLater();
    playBar = bar;
    if (!bar)
        return;
    bar->barWidget()->setParent(this);
    bar->barWidget()->show();
    bar->mediaPlayer()->setVideoOutput(videoItem);
    _layoutPlayBar();
}

void VideoWidget::setVideo(const QUrl &url)
{
    if (MediaPlayerBase *p = player())
        p->setSource(url);
}

void VideoWidget::play()
{
    if (playBar)
        playBar->play();
}

void VideoWidget::pause()
{
    if (playBar)
        playBar->pause();
}

void VideoWidget::stop()
{
    if (playBar)
        playBar->stop();
}

void VideoWidget::togglePlayState()
{
    if (playBar)
        playBar->togglePlayState();
}

MediaPlayerBase *VideoWidget::player() const { return playBar ? playBar->mediaPlayer() : nullptr; }

void VideoWidget::_layoutPlayBar()
{
    if (!playBar)
        return;
    QWidget *bar = playBar->barWidget();
    bar->resize(width() - 2 * barMargin, bar->height());
    bar->move(barMargin, height() - bar->height() - barMargin);
    bar->raise();
}

void VideoWidget::resizeEvent(QResizeEvent *e)
{
    QGraphicsView::resizeEvent(e);
    videoItem->setSize(size());
    scene()->setSceneRect(QRectF(QPointF(0, 0), size()));
    _layoutPlayBar();
}

void VideoWidget::enterEvent(QEnterEvent *e)
{
    if (playBar)
        playBar->fadeIn();
    QGraphicsView::enterEvent(e);
}

void VideoWidget::leaveEvent(QEvent *e)
{
    if (playBar)
        playBar->fadeOut();
    QGraphicsView::leaveEvent(e);
}

void VideoWidget::hideEvent(QHideEvent *e)
{
    pause();
    QGraphicsView::hideEvent(e);
}

}  // namespace kit
