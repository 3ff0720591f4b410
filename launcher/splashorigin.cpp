#include "launcher/splashorigin.h"

QPoint splashOrigin(const QSize &screen, const QSize &image)
{
    // Integer division truncates toward zero, as the placement wants: -1 / 2 is 0, -3 / 2 is -1.
    return {(screen.width() - image.width()) / 2, (screen.height() - image.height()) / 2};
}
