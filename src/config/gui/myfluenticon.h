#pragma once

#include "kit/fluenticonbase.h"

#include <QList>
#include <QString>

#include <optional>

// The program's own glyphs in declaration order; the file is ":/icons/<lower-case name>.svg".
#define MY_FLUENT_ICONS(X) \
    X(BOLD) \
    X(WHAT) \
    X(AUDIO) \
    X(QQQUN) \
    X(OUTPUT) \
    X(ITALIC) \
    X(TINGXIE) \
    X(TXTVOICE) \
    X(ZHUANXIE) \
    X(SUBTITLE) \
    X(UNDERLINE) \
    X(AUDIOTOSUB) \
    X(AUDIOTOTXT) \
    X(VIDEOTOSUB) \
    X(WENGAOPIPEI) \
    X(TRANSLATION) \
    X(VIDEOTOCLIP) \
    X(VIDEOTOTRANS) \

// The program's icon set, usable wherever the kit takes an icon (`MyFluentIcon::BOLD`).
// Each glyph is drawn in black and painted in the colour the caller gives, so one file
// serves both themes.
class MyFluentIcon final : public kit::FluentIconBase {
public:
    constexpr explicit MyFluentIcon(const char *name) : m_name(name) {}

#define MY_DECLARE_ICON(n) static const MyFluentIcon n;
    MY_FLUENT_ICONS(MY_DECLARE_ICON)
#undef MY_DECLARE_ICON

    QString name() const { return QString::fromLatin1(m_name); }  // "BOLD"
    QString value() const { return name().toLower(); }             // "bold"
    QString path(kit::Theme theme = kit::Theme::Auto) const override;
    std::shared_ptr<const kit::FluentIconBase> clone() const override;

    static QList<MyFluentIcon> members();
    // A card's icon text, matched case-insensitively against the member names.
    static std::optional<MyFluentIcon> fromName(const QString &name);

    bool operator==(const MyFluentIcon &other) const { return name() == other.name(); }

private:
    const char *m_name;
};

#define MY_DEFINE_ICON(n) inline const MyFluentIcon MyFluentIcon::n{#n};
MY_FLUENT_ICONS(MY_DEFINE_ICON)
#undef MY_DEFINE_ICON
