#include "config/gui/myfluenticon.h"

QString MyFluentIcon::path(kit::Theme) const
{
    return QStringLiteral(":/icons/") + value() + QStringLiteral(".svg");
}

std::shared_ptr<const kit::FluentIconBase> MyFluentIcon::clone() const
{
    return std::make_shared<MyFluentIcon>(*this);
}

QList<MyFluentIcon> MyFluentIcon::members()
{
#define MY_LIST_ICON(n) MyFluentIcon::n,
    return {MY_FLUENT_ICONS(MY_LIST_ICON)};
#undef MY_LIST_ICON
}

std::optional<MyFluentIcon> MyFluentIcon::fromName(const QString &name)
{
    const QString wanted = name.toUpper();
    for (const MyFluentIcon &icon : members()) {
        if (icon.name() == wanted)
            return icon;
    }
    return std::nullopt;
}
