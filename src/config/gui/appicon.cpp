#include "config/gui/appicon.h"

#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <QString>

#include <future>

namespace {

// The resource has no suffix to tell its format by: named, the reader opens only the icon plugin
// instead of every image plugin in turn to guess. Images only: this may run on a worker thread.
QList<QImage> decodedImages()
{
    QList<QImage> images;
    QImageReader reader(QStringLiteral(":/icons/ico"), "ico");
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (!image.isNull())
            images.append(image);
    }
    return images;
}

std::future<QList<QImage>> &decoding()
{
    static std::future<QList<QImage>> pending;
    return pending;
}

}  // namespace

void prepareApplicationIcon()
{
    if (!decoding().valid())
        decoding() = std::async(std::launch::async, decodedImages);
}

QIcon applicationIcon()
{
    static const QIcon icon = [] {
        QIcon decoded;
        const QList<QImage> images = decoding().valid() ? decoding().get() : decodedImages();
        for (const QImage &image : images)
            decoded.addPixmap(QPixmap::fromImage(image));
        return decoded;
    }();
    return icon;
}
