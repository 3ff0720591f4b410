#include "config/myfluenticon.h"

#include "config/coloredsvgiconengine.h"

namespace {

constexpr const char *kValues[] = {
    "bold", "what", "audio", "qqqun", "output", "italic", "tingxie", "txtvoice", "zhuanxie", "subtitle", "underline",
    "audiotosub", "audiototxt", "videotosub", "wengaopipei", "translation", "videotoclip", "videototrans",
};

}  // namespace

QString MyFluentIcon::value() const
{
    return QString::fromLatin1(kValues[m_member]);
}

QString MyFluentIcon::name() const
{
    return value().toUpper();
}

QString MyFluentIcon::path(kit::Theme) const
{
    return QStringLiteral(":/icons/") + value() + QStringLiteral(".svg");
}

QIcon MyFluentIcon::icon(const QColor &color) const
{
    return colored(color, color);
}

QIcon MyFluentIcon::colored(const QColor &light, const QColor &dark) const
{
    return QIcon(new ColoredSvgIconEngine(path(), light, dark));
}

QList<MyFluentIcon> MyFluentIcon::members()
{
    QList<MyFluentIcon> all;
    for (int i = BOLD; i <= VIDEOTOTRANS; ++i)
        all.append(MyFluentIcon(static_cast<Member>(i)));
    return all;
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
