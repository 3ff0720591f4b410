/*
 * Gives two push-button classes the look of a link and opens their stored URL through the desktop
 * on a click. Both take their style sheet from one builder, which picks the colours by theme. The
 * URL is checked at click time, not when it is set, so one assigned after construction works
 * without reconnecting.
 */
#include "kit/hyperlinklabel.h"

#include "kit/colors.h"
#include "kit/stylesheet.h"
#include "kit/theme.h"

#include <QDesktopServices>

namespace kit {
namespace {

// `cls` is the type selector. Qt style sheets write the namespace separator :: as --, so
// kit::HyperlinkLabel has to be passed as kit--HyperlinkLabel or the rules match nothing.
QString linkSheet(bool dark, const char *cls)
{
    const Colors c = colors(dark);
    return QStringLiteral("%1 { color: %2; background: transparent; border: none; padding: 0px; text-align: left; }"
                          "%1:hover { color: %3; } %1:pressed { color: %4; }"
                          "%1:disabled { color: %5; }")
        .arg(QLatin1String(cls), qss(c.accent), qss(c.accentHover), qss(c.accentPressed), qss(c.disabledText));
}

}  // namespace

bool isOpenableUrl(const QUrl &url)
{
    // A text such as example.org/page has no scheme, so it counts as relative and is refused. A
    // default-constructed QUrl is not valid, so a link without a URL ignores clicks.
    return url.isValid() && !url.isRelative() && !url.scheme().isEmpty() && !url.toString().contains(QLatin1Char(' '));
}

HyperlinkLabel::HyperlinkLabel(QWidget *parent) : QPushButton(parent)
{
    kit::setFont(this, 14);
    setUnderlineVisible(true);
    setCursor(Qt::PointingHandCursor);
    setKitStyleSheet(this, [](bool dark) { return linkSheet(dark, "kit--HyperlinkLabel"); });
    connect(this, &QPushButton::clicked, this, &HyperlinkLabel::openUrl);
}

HyperlinkLabel::HyperlinkLabel(const QUrl &url, const QString &text, QWidget *parent) : HyperlinkLabel(parent)
{
    setText(text);
    m_url = url;
}

void HyperlinkLabel::setUnderlineVisible(bool on)
{
    // Edits a copy of the current font, which keeps its size and weight.
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void HyperlinkLabel::openUrl()
{
    if (isOpenableUrl(m_url))
        QDesktopServices::openUrl(m_url);
}

HyperlinkButton::HyperlinkButton(QWidget *parent) : PushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // The bool is ignored because the accents of both themes are handed over together.
    onThemeChanged(this, [this](bool) { setIconColor(colors(false).accent, colors(true).accent); });
    setKitStyleSheet(this, [](bool dark) { return linkSheet(dark, "kit--HyperlinkButton"); });
    connect(this, &QPushButton::clicked, this, [this] {
        if (isOpenableUrl(m_url))
            QDesktopServices::openUrl(m_url);
    });
}

HyperlinkButton::HyperlinkButton(const QString &url, const QString &text, QWidget *parent, const IconSource &icon)
    : HyperlinkButton(parent)
{
    m_url = QUrl(url);
    setText(text);
    if (!icon.isNull())
        setIcon(icon);
}

}  // namespace kit
