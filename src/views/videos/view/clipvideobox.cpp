#include "views/videos/view/clipvideobox.h"

#include "utils/records/info.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace clipvideobox {

namespace {
constexpr int box_width = 550;
constexpr int box_height = 310;
}  // namespace

QSize box_for(const QVariantMap &item)
{
    // A key that is there but empty or null is no size; only a missing one means full HD.
    const QString value = item.contains(records::info::keys::fenbianlv)
                              ? item.value(records::info::keys::fenbianlv).toString()
                              : QStringLiteral("1920x1080");
    int width = box_width;
    int height = box_height;
    if (value.contains(QLatin1Char('x'))) {
        const QStringList parts = value.toLower().split(QLatin1Char('x'));
        bool w_ok = false;
        bool h_ok = false;
        const qint64 w = parts.size() == 2 ? parts[0].trimmed().toLongLong(&w_ok) : 0;
        const qint64 h = parts.size() == 2 ? parts[1].trimmed().toLongLong(&h_ok) : 0;
        if (w_ok && h_ok && w > 0 && h > 0) {
            // Half to even, as the rounding rule of the whole program.
            if (h > w) {
                height = box_height;
                width = std::max(box_height, int(std::nearbyint(double(box_height) * double(w) / double(h))));
            } else {
                width = box_width;
                height = int(std::nearbyint(double(box_width) * double(h) / double(w)));
            }
        }
    }
    return {width, std::min(height, box_height)};
}

}  // namespace clipvideobox
