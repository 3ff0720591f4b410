#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPair>

enum class TitleBarButtonState { NORMAL = 0, HOVER = 1, PRESSED = 2 };

// A fixed-size title-bar button with an icon and a background colour for each of its looks.
// The colours are properties so the window style sheet can set them by class name.
class TitleBarButton : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleBarButton)
    Q_PROPERTY(QColor normalColor READ getNormalColor WRITE setNormalColor)
    Q_PROPERTY(QColor hoverColor READ getHoverColor WRITE setHoverColor)
    Q_PROPERTY(QColor pressedColor READ getPressedColor WRITE setPressedColor)
    Q_PROPERTY(QColor normalBackgroundColor READ getNormalBackgroundColor WRITE setNormalBackgroundColor)
    Q_PROPERTY(QColor hoverBackgroundColor READ getHoverBackgroundColor WRITE setHoverBackgroundColor)
    Q_PROPERTY(QColor pressedBackgroundColor READ getPressedBackgroundColor WRITE setPressedBackgroundColor)
public:
    explicit TitleBarButton(QWidget *parent = nullptr);

    void setState(TitleBarButtonState state);
    TitleBarButtonState state() const { return _state; }
    bool isPressed() const { return _state == TitleBarButtonState::PRESSED; }

    QColor getNormalColor() const { return _normalColor; }
    QColor getHoverColor() const { return _hoverColor; }
    QColor getPressedColor() const { return _pressedColor; }
    QColor getNormalBackgroundColor() const { return _normalBgColor; }
    QColor getHoverBackgroundColor() const { return _hoverBgColor; }
    QColor getPressedBackgroundColor() const { return _pressedBgColor; }
    void setNormalColor(const QColor &color);
    void setHoverColor(const QColor &color);
    void setPressedColor(const QColor &color);
    void setNormalBackgroundColor(const QColor &color);
    void setHoverBackgroundColor(const QColor &color);
    void setPressedBackgroundColor(const QColor &color);

    // (icon colour, background colour) of the current look.
    QPair<QColor, QColor> _getColors() const;
    // Fills the whole button in the background colour of the current look.
    void _fillBackground(QPainter &painter) const;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    // The background, then no brush and a one-device-pixel pen in the icon colour, for line glyphs.
    void _prepareGlyphPainter(QPainter &painter) const;

private:
    void _setColor(QColor &field, const QColor &color);

    TitleBarButtonState _state = TitleBarButtonState::NORMAL;
    QColor _normalColor;
    QColor _hoverColor;
    QColor _pressedColor;
    QColor _normalBgColor;
    QColor _hoverBgColor;
    QColor _pressedBgColor;
};
