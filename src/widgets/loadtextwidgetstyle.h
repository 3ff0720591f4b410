#pragma once

#include "utils/orderedjson.h"

#include <QString>

// The busy overlay's mask: black in the dark theme, white in the light one, at the owner's
// opacities written in their shortest form.
namespace loadtextwidgetstyle {

inline QString mask(bool dark, double dop, double lop)
{
    return dark ? QStringLiteral("background:rgba(0, 0, 0, ") + ojson::float_repr(dop) + QLatin1Char(')')
                : QStringLiteral("background:rgba(255, 255, 255, ") + ojson::float_repr(lop) + QLatin1Char(')');
}

}  // namespace loadtextwidgetstyle
