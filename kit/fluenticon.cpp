#include "kit/fluenticon.h"

#include <mutex>

// Resources of a static library need an explicit registration.
static void initKitResources()
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(kit); });
}

namespace kit {

QString FluentIcon::path(Theme) const
{
    initKitResources();
    return QStringLiteral(":/kit/icons/%1.svg").arg(value());
}

std::shared_ptr<const FluentIconBase> FluentIcon::clone() const { return std::make_shared<FluentIcon>(*this); }

QColor FluentIcon::defaultColor(Theme theme) const
{
    return isDark(theme) ? QColor(255, 255, 255) : QColor(27, 27, 27);
}

QList<FluentIcon> FluentIcon::all()
{
#define KIT_LIST_ICON(n) FluentIcon::n,
    return {KIT_FLUENT_ICONS(KIT_LIST_ICON)};
#undef KIT_LIST_ICON
}

std::optional<FluentIcon> FluentIcon::fromName(const QString &name)
{
    for (const FluentIcon &icon : all()) {
        if (icon.name() == name)
            return icon;
    }
    return std::nullopt;
}

}  // namespace kit
