/*
 * Saves pictures of widgets as PNG files, and only when the environment names a folder for them.
 * The plain save grabs the widget as it stands. The themed save switches the kit's theme for the
 * whole program, draws the widget once in light and once in dark, and ends in light whatever theme
 * was in force before.
 */
#include "support/screenshot.h"

#include "kit/colors.h"
#include "kit/theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsEffect>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

bool screenshotsWanted() { return !qEnvironmentVariableIsEmpty("VESK_SCREENSHOT_DIR"); }

void saveScreenshot(QWidget &widget, const QString &name)
{
    if (!screenshotsWanted())
        return;
    const QString dir = qEnvironmentVariable("VESK_SCREENSHOT_DIR");
    QDir().mkpath(dir);
    widget.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

void saveThemedScreenshots(QWidget &widget, const QString &name)
{
    if (!screenshotsWanted())
        return;
    const QString dir = qEnvironmentVariable("VESK_SCREENSHOT_DIR");
    QDir().mkpath(dir);
    for (const bool dark : {false, true}) {
        kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
        // Lets the widgets handle what the theme switch queued before they are drawn; other
        // pending events of the program run here as well.
        QCoreApplication::processEvents();
        QImage image(widget.size(), QImage::Format_ARGB32);
        image.fill(kit::colors(dark).window);
        // DrawChildren alone leaves out the widget's own window background, so the page colour
        // filled in above stays visible.
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // A child with a graphics effect (the play bars' fade) is left out when its parent is
        // rendered into an image; its own picture goes on top.
        QPainter painter(&image);
        for (QWidget *child : widget.findChildren<QWidget *>()) {
            // isVisibleTo asks whether the child would show if the widget did, so this also works
            // for a widget that was never shown.
            if (!child->graphicsEffect() || !child->isVisibleTo(&widget))
                continue;
            QImage own(child->size(), QImage::Format_ARGB32);
            own.fill(Qt::transparent);
            child->render(&own, QPoint(), QRegion(), QWidget::DrawChildren);
            // The child may be nested several levels deep, so its corner is mapped to the widget's
            // coordinates. The transparent fill keeps what lies beneath visible where the child
            // paints nothing.
            painter.drawImage(child->mapTo(&widget, QPoint()), own);
        }
        image.save(QDir(dir).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"))));
    }
    kit::setTheme(kit::Theme::Light);
}

}  // namespace testsupport
