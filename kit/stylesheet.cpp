/*
 * Keeps a widget's style sheet in step with the theme by means of a StyleSheetKeeper child that
 * holds the sheet builder. The custom sheets and the last text applied are stored as dynamic
 * properties on the widget. On a theme change the keeper compares that text with the current sheet
 * to tell whether someone else has replaced it; explicit calls force the kit's sheet back.
 */
#include "kit/stylesheet.h"

#include "kit/colors.h"
#include "kit/theme.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace kit {
namespace {

constexpr char kLightProp[] = "kitCustomLightQss";
constexpr char kDarkProp[] = "kitCustomDarkQss";
constexpr char kAppliedProp[] = "kitAppliedQss";

// Owned by the widget: holds its kit sheet builder and re-applies on theme change.
class StyleSheetKeeper final : public QObject {
public:
    StyleSheetKeeper(QWidget *widget, std::function<QString(bool)> sheet)
        : QObject(widget), m_widget(widget), m_sheet(std::move(sheet))
    {
        // keeperOf finds the keeper by this name. The class has no Q_OBJECT, so its type alone
        // would match any QObject child; no other direct child may carry the name.
        setObjectName(QStringLiteral("kitStyleSheetKeeper"));
        onThemeChanged(this, [this](bool dark) { apply(dark, false); });
    }
    void setSheet(std::function<QString(bool)> sheet) { m_sheet = std::move(sheet); }
    void apply(bool dark, bool force)
    {
        const QString applied = m_widget->property(kAppliedProp).toString();
        if (!force && m_widget->styleSheet() != applied)
            return;  // the caller owns this widget's sheet now
        // An empty builder is allowed and leaves just the custom sheet. That sheet comes last, so
        // its rules win over kit rules of equal weight.
        QString text = m_sheet ? m_sheet(dark) : QString();
        text += m_widget->property(dark ? kDarkProp : kLightProp).toString();
        // Must be exactly the text passed to setStyleSheet, or the next theme change would take
        // the widget for one with a foreign sheet and skip it.
        m_widget->setProperty(kAppliedProp, text);
        m_widget->setStyleSheet(text);
    }

private:
    QWidget *m_widget;
    std::function<QString(bool)> m_sheet;
};

StyleSheetKeeper *keeperOf(QWidget *widget)
{
    return widget->findChild<StyleSheetKeeper *>(QStringLiteral("kitStyleSheetKeeper"), Qt::FindDirectChildrenOnly);
}

}  // namespace

void setKitStyleSheet(QWidget *widget, std::function<QString(bool dark)> sheet)
{
    if (auto *keeper = keeperOf(widget)) {
        keeper->setSheet(std::move(sheet));
        keeper->apply(isDarkTheme(), true);
        return;
    }
    // Recording the present sheet as applied lets the keeper's first, unforced apply pass its
    // check; a sheet set earlier is thus replaced.
    widget->setProperty(kAppliedProp, widget->styleSheet());
    new StyleSheetKeeper(widget, std::move(sheet));  // applies at once
}

void refreshKitStyleSheet(QWidget *widget)
{
    if (auto *keeper = keeperOf(widget))
        keeper->apply(isDarkTheme(), true);
}

void setCustomStyleSheet(QWidget *widget, const QString &lightQss, const QString &darkQss)
{
    widget->setProperty(kLightProp, lightQss);
    widget->setProperty(kDarkProp, darkQss);
    if (auto *keeper = keeperOf(widget)) {
        keeper->apply(isDarkTheme(), true);
        return;
    }
    // Installs a keeper with no builder, so the custom sheet follows the theme too. A later
    // setKitStyleSheet finds that keeper and only adds the builder.
    setKitStyleSheet(widget, {});
}

QColor readableDisabledText(bool dark) { return colors(dark).secondaryText; }

void setReadableWhenDisabled(QWidget *widget)
{
    // Style sheets write the namespace separator as two dashes, so kit::SpinBox becomes
    // kit--SpinBox. className() gives the class as constructed so far, hence a call from a base
    // constructor would name the base.
    const QString selector = QString::fromLatin1(widget->metaObject()->className()).replace(QStringLiteral("::"),
                                                                                              QStringLiteral("--"));
    const auto sheet = [&selector](bool dark) {
        return QStringLiteral("%1:disabled { color: %2; }").arg(selector, qss(readableDisabledText(dark)));
    };
    // Replaces any custom sheet the widget had.
    setCustomStyleSheet(widget, sheet(false), sheet(true));
}

}  // namespace kit
