#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The launcher's splash: the image bin/assets/splash.png of the install folder at its own pixel
// size, with its alpha channel, borderless, above other windows and without a taskbar entry,
// centred on the primary screen. It hides itself a while after it was created but lives on;
// a close request ends the launcher.
class TransparentWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHideAfterMs = 20000;

    explicit TransparentWindow(int hideAfterMs = kHideAfterMs);
    Q_DISABLE_COPY_MOVE(TransparentWindow)

    // Loads the image below `launcherFolder` and places the window on it. A missing or
    // unreadable image leaves the window without a picture; nothing is reported.
    void InitLayeredWindow(const QString &launcherFolder);
    bool hasPicture() const { return !m_picture.isNull(); }
    // Shows the window once, only with a picture and only before it has hidden itself.
    void showSplash();

signals:
    // A close request was accepted: the launcher's message loop ends.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPixmap m_picture;
    QTimer m_hideTimer;
    bool m_hiddenForGood = false;
};
