#include "support/screenshot.h"

#include "kit/colors.h"
#include "kit/theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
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
        QCoreApplication::processEvents();
        QImage image(widget.size(), QImage::Format_ARGB32);
        image.fill(kit::colors(dark).window);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        image.save(QDir(dir).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"))));
    }
    kit::setTheme(kit::Theme::Light);
}

}  // namespace testsupport
