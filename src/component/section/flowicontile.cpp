#include "component/section/flowicontile.h"

#include "component/section/flowicontilestyle.h"
#include "config/appglobal.h"
#include "config/gui/myfluenticon.h"

#include "kit/colors.h"
#include "kit/fluenticon.h"
#include "kit/theme.h"
#include "kit/toolbutton.h"

std::shared_ptr<const kit::FluentIconBase> flow_icon(const QString &name)
{
    const QString wanted = name.toUpper();
    if (const std::optional<MyFluentIcon> own = MyFluentIcon::fromName(wanted))
        return own->clone();
    if (const std::optional<kit::FluentIcon> kitIcon = kit::FluentIcon::fromName(wanted))
        return kitIcon->clone();
    return kit::FluentIcon::UP.clone();
}

void set_flow_icon_tile(kit::ToolButton *button, const QString &color, const QString &icon)
{
    const QColor tint(color.isEmpty() ? appglobal.color : color);
    const QString sheet = flowicontilestyle::tile(tint);
    kit::setCustomStyleSheet(button, sheet, sheet);
    // On the dark tile a muted tool colour (blue-grey, purple) fades into the card: it is lightened
    // there until it stands out. The light theme keeps the tool's own colour.
    QColor darkTile = tint;
    darkTile.setAlphaF(0.1);
    const QColor onDark = kit::withContrast(tint, kit::over(darkTile, kit::pageBackground(true)), kFlowIconContrast);
    button->setIcon(flow_icon(icon)->colored(tint, onDark));
}
