#include "widgets/mainwindowshare.h"

#include "utils/numeric.h"

std::optional<int> main_window_share(const QVariant &side, double factor)
{
    bool ok = false;
    const double value = side.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<int>(numeric::round_half_even(value * factor));
}
