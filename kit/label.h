#pragma once

#include <QColor>
#include <QLabel>
#include <QList>

namespace kit {

// A text label in one of the kit's type sizes whose colour follows the theme: the theme's
// text colour unless lightColor/darkColor are set.
class FluentLabelBase : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor lightColor READ lightColor WRITE setLightColor)
    Q_PROPERTY(QColor darkColor READ darkColor WRITE setDarkColor)
    Q_PROPERTY(int pixelFontSize READ pixelFontSize WRITE setPixelFontSize)
    Q_PROPERTY(bool strikeOut READ strikeOut WRITE setStrikeOut)
public:
    QColor lightColor() const { return m_light; }
    QColor darkColor() const { return m_dark; }
    void setLightColor(const QColor &color);
    void setDarkColor(const QColor &color);
    void setTextColor(const QColor &light = {}, const QColor &dark = {});
    int pixelFontSize() const { return font().pixelSize(); }
    void setPixelFontSize(int size);
    bool strikeOut() const { return font().strikeOut(); }
    void setStrikeOut(bool on);
    // The colour in force for the current theme.
    QColor textColor() const;

protected:
    FluentLabelBase(int pixelSize, QFont::Weight weight, QWidget *parent);
    FluentLabelBase(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent);
    void applyColor();
    void changeEvent(QEvent *event) override;

private:
    QColor m_light;
    QColor m_dark;
    QList<QColor> m_applied;  // every colour applyColor has set, a handful at most
};

#define KIT_LABEL_CLASS(Name)                                                     \
    class Name : public FluentLabelBase {                                         \
        Q_OBJECT                                                                  \
    public:                                                                       \
        explicit Name(QWidget *parent = nullptr);                                 \
        explicit Name(const QString &text, QWidget *parent = nullptr);            \
    };

KIT_LABEL_CLASS(CaptionLabel)
KIT_LABEL_CLASS(BodyLabel)
KIT_LABEL_CLASS(StrongBodyLabel)
KIT_LABEL_CLASS(SubtitleLabel)
KIT_LABEL_CLASS(TitleLabel)
KIT_LABEL_CLASS(LargeTitleLabel)
#undef KIT_LABEL_CLASS

}  // namespace kit
