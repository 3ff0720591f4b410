#pragma once

#include "json/orderedjson.h"

#include "kit/colors.h"

#include <QString>

// The busy overlay's mask: black in the dark theme, white in the light one, at the owner's
// opacities written in their shortest form.
namespace loadtextwidgetstyle {

inline QString mask(bool dark, double dop, double lop)
{
    return dark ? QStringLiteral("background:rgba(0, 0, 0, ") + ojson::float_repr(dop) + QLatin1Char(')')
                : QStringLiteral("background:rgba(255, 255, 255, ") + ojson::float_repr(lop) + QLatin1Char(')');
}

// The ring and its text sit on an opaque card, so the text reads over whatever rows the mask lets through.
inline QString content(bool dark)
{
    const kit::Colors c = kit::colors(dark);
    return QStringLiteral("#loadtextContent { background: %1; border: 1px solid %2; border-radius: 8px; }")
        .arg(kit::qss(c.popup), kit::qss(c.cardBorder));
}

}  // namespace loadtextwidgetstyle
