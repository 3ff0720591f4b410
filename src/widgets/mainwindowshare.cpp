/*
 * Turns two shares of the main window's size into a fixed card size, and does so only when both
 * window sides convert to numbers.
 */
#include "widgets/mainwindowshare.h"

#include "config/appglobal.h"
#include "utils/numeric.h"

#include <QWidget>

#include <optional>

namespace {

std::optional<int> share_of(const QVariant &side, double share)
{
    bool ok = false;
    const double value = side.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // A side of 1001 at share 0.5 gives 500.5 and so 500; 1003 gives 501.5 and so 502.
    return static_cast<int>(numeric::round_half_even(value * share));
}

}  // namespace

void fix_to_main_window_share(QWidget *card, double widthShare, double heightShare)
{
    const auto width = share_of(appglobal.windowWidth, widthShare);
    const auto height = share_of(appglobal.windowHeight, heightShare);
    if (width && height)
        card->setFixedSize(*width, *height);
}
