/*
 * Builds a window around a video widget, starts playback and blocks in exec() until the window
 * closes.
 */
#include "widgets/playdialog.h"

#include "config/devlog.h"
#include "multimedia/standardmediaplaybar.h"
#include "multimedia/mediaplaybarbutton.h"
#include "utils/messages/message.h"
#include "widgets/playdialogstyle.h"

#include "kit/videowidget.h"

#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

void play_video_dialog(QWidget *parent, const QString &path, const QString &title)
{
    if (!QFileInfo::exists(path)) {
        Toast(QStringLiteral("视频文件不见了，请检查是否已删除"));
        return;
    }
    // The window, its player and the open file go when the call returns, unless the parent took
    // them with it while the window ran.
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setWindowTitle(title);
    dialog->resize(800, 450);
    dev_log(QStringLiteral("播放") + path);
    dialog->setStyleSheet(playdialogstyle::dialog());
    dialog->setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    auto *video_widget = new kit::VideoWidget(dialog);
    if (video_widget->playBar) {
        // The cast gives null for a bar of another type, which then keeps its buttons.
        if (auto *bar = qobject_cast<StandardMediaPlayBar *>(video_widget->playBar->barWidget()))
            bar->skipFullButton->hide();
    }
    video_widget->setStyleSheet(playdialogstyle::videoWidget());
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    layout->addWidget(video_widget);
    video_widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    video_widget->setMinimumSize(100, 100);
    video_widget->setMaximumSize(16777215, 16777215);
    // Made absolute first, because a relative path would give a file URL without the full
    // location.
    video_widget->setVideo(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    video_widget->play();
    // exec() runs an event loop in which the parent may be destroyed and take the dialog along.
    // The QPointer is then null and the delete below does nothing; otherwise the delete also frees
    // the video widget, a child of the dialog.
    dialog->exec();
    delete dialog;
}
