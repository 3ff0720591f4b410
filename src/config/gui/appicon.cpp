#include "config/gui/appicon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace {

// The resource has no suffix to tell its format by: named, the reader opens only the icon plugin
// instead of every image plugin in turn to guess.
QIcon decodedIcon()
{
    QIcon icon;
    QImageReader reader(QStringLiteral(":/icons/ico"), "ico");
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace

QIcon applicationIcon()
{
    static const QIcon icon = decodedIcon();
    return icon;
}
