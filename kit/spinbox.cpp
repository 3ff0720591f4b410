/*
 * Gives four spin box classes and other Qt spin boxes the kit's field look through styleSpinBox.
 * Its sheet builder runs per theme and joins the common input sheet with rules for the arrow
 * buttons. The arrow images come from arrowFile, which writes them to disk when a colour is first
 * needed.
 */
#include "kit/spinbox.h"

#include "kit/colors.h"
#include "kit/fluenticon.h"
#include "kit/inputstyle.h"
#include "kit/stylesheet.h"
#include "kit/theme.h"

#include <QFile>
#include <QTemporaryDir>

namespace kit {
namespace {

// Style sheets take arrow images only as files: write the tinted chevrons once per colour
// into a private folder of this process.
QString arrowFile(const FluentIcon &icon, const QColor &color)
{
    // Shared by all spin boxes and created on first use; the folder is removed when the static
    // object is destroyed at exit.
    static QTemporaryDir dir;
    // mid(1) drops the leading # of the colour name, so icon and colour together make the file
    // name. An existing file is used again, and switching back to an earlier theme writes nothing.
    const QString file = dir.filePath(QStringLiteral("%1-%2.svg").arg(icon.value(), color.name().mid(1)));
    if (!QFile::exists(file)) {
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(icon.svg(Theme::Light, color));
    }
    // The path is returned even if the file could not be opened for writing; the sheet then refers
    // to an image that does not exist.
    return file;
}

}  // namespace

void styleSpinBox(QAbstractSpinBox *box, const QString &selector, bool compact)
{
    kit::setFont(box, 14);
    box->setMinimumHeight(33);
    // selector and compact are captured by value because the builder outlives this call.
    setKitStyleSheet(box, [selector, compact](bool dark) {
        const Colors c = colors(dark);
        const QString up = arrowFile(FluentIcon::CHEVRON_UP, c.text);
        const QString down = arrowFile(FluentIcon::CHEVRON_DOWN, c.text);
        const int w = compact ? 18 : 28;
        return inputSheet(selector, dark)
            + QStringLiteral("%1 { padding-right: %2px; }"
                             "%1::up-button, %1::down-button { subcontrol-origin: border; width: %3px;"
                             " border: none; border-radius: 4px; background: transparent; margin: 2px 3px; }"
                             "%1::up-button { subcontrol-position: top right; }"
                             "%1::down-button { subcontrol-position: bottom right; }"
                             "%1::up-button:hover, %1::down-button:hover { background: %4; }"
                             "%1::up-arrow { image: url(%5); width: 10px; height: 10px; }"
                             "%1::down-arrow { image: url(%6); width: 10px; height: 10px; }")
                  .arg(selector, QString::number(w + 8), QString::number(w), qss(c.subtleHover), up, down);
    });
}

SpinBox::SpinBox(QWidget *parent) : QSpinBox(parent) { styleSpinBox(this, QStringLiteral("kit--SpinBox"), false); }

DoubleSpinBox::DoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    styleSpinBox(this, QStringLiteral("kit--DoubleSpinBox"), false);
}

CompactSpinBox::CompactSpinBox(QWidget *parent) : QSpinBox(parent)
{
    styleSpinBox(this, QStringLiteral("kit--CompactSpinBox"), true);
}

CompactDoubleSpinBox::CompactDoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    styleSpinBox(this, QStringLiteral("kit--CompactDoubleSpinBox"), true);
}

}  // namespace kit
