#pragma once

#include <QGraphicsView>
#include <QUrl>

#include <functional>

class QGraphicsVideoItem;

namespace kit {

class MediaPlayerBase;

// What the video widget needs of the play bar laid over its picture. The program supplies the
// bar; it owns its player.
class VideoPlayBar {
public:
    virtual ~VideoPlayBar() = default;
    virtual QWidget *barWidget() = 0;
    virtual MediaPlayerBase *mediaPlayer() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void togglePlayState() = 0;
    virtual void fadeIn() = 0;
    virtual void fadeOut() = 0;
};

using VideoPlayBarFactory = std::function<VideoPlayBar *(QWidget *parent)>;

// A video picture with a play bar over its bottom edge that fades in while the pointer is over
// the widget; playback pauses when the widget is hidden.
class VideoWidget : public QGraphicsView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoWidget)
public:
    explicit VideoWidget(QWidget *parent = nullptr);

    // The bar every new video widget creates; the program installs its own once at start-up.
    static void setPlayBarFactory(VideoPlayBarFactory factory);

    // Takes the bar (a child of this widget) and routes its player's picture here.
    void setPlayBar(VideoPlayBar *bar);
    void setVideo(const QUrl &url);
    void play();
    void pause();
    void stop();
    void togglePlayState();
    MediaPlayerBase *player() const;

    VideoPlayBar *playBar = nullptr;
    QGraphicsVideoItem *videoItem;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void _layoutPlayBar();
};

}  // namespace kit
