#include "support/screenshot.h"

#include <QDir>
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

}  // namespace testsupport
