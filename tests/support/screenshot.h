#pragma once

#include <QString>

class QWidget;

namespace testsupport {

// Saves the widget's picture as <name>.png in the folder named by VESK_SCREENSHOT_DIR; does
// nothing when it is not set. For looking at what a widget test built.
void saveScreenshot(QWidget &widget, const QString &name);
// Whether VESK_SCREENSHOT_DIR is set, for a test that waits for a picture only then.
bool screenshotsWanted();
// Saves <name>-light.png and <name>-dark.png, the widget drawn over the kit's page background in
// each theme; the light theme is in force again afterwards.
void saveThemedScreenshots(QWidget &widget, const QString &name);

}  // namespace testsupport
