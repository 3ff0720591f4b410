#pragma once

#include "kit/theme.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>

#include <optional>

// The program's own glyphs, compiled in under ":/icons/"; one file serves both themes because
// each is drawn in a single colour chosen by the caller.
class MyFluentIcon final {
public:
    enum Member {
        BOLD, WHAT, AUDIO, QQQUN, OUTPUT, ITALIC, TINGXIE, TXTVOICE, ZHUANXIE, SUBTITLE, UNDERLINE,
        AUDIOTOSUB, AUDIOTOTXT, VIDEOTOSUB, WENGAOPIPEI, TRANSLATION, VIDEOTOCLIP, VIDEOTOTRANS,
    };

    constexpr MyFluentIcon(Member member)  // NOLINT: a member converts as in the enumeration it stands for
        : m_member(member)
    {
    }

    Member member() const { return m_member; }
    QString value() const;  // "bold"
    QString name() const;   // "BOLD"
    QString path(kit::Theme theme = kit::Theme::Auto) const;
    // Drawn in one colour, or in one colour for the light and another for the dark theme.
    QIcon icon(const QColor &color) const;
    QIcon colored(const QColor &light, const QColor &dark) const;

    static QList<MyFluentIcon> members();
    // A card's icon text, matched case-insensitively against the member names.
    static std::optional<MyFluentIcon> fromName(const QString &name);

    bool operator==(const MyFluentIcon &) const = default;

private:
    Member m_member;
};
