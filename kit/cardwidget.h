/*
 * Declares three card frames, each adding one concern to the one before: painting, then pointer
 * state and signals, then a shadow. The hover and pressed flags sit in the base so that both
 * derived classes can read them. The base itself never sets them.
 */
#pragma once

#include <QFrame>

namespace kit {

// A rounded card with a hairline border. SimpleCardWidget does not react to the pointer;
// CardWidget lightens under it and reports clicks; ElevatedCardWidget also lifts a little.
class SimpleCardWidget : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int borderRadius READ borderRadius WRITE setBorderRadius)
public:
    explicit SimpleCardWidget(QWidget *parent = nullptr);
    int borderRadius() const { return m_radius; }
    void setBorderRadius(int radius);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Called on each paint. An override may answer by state, but whatever changes that state has
    // to call update() for the new fill to show.
    virtual QColor backgroundColor() const;
    bool m_hover = false;
    bool m_pressed = false;

private:
    int m_radius = 5;
};

class CardWidget : public SimpleCardWidget {
    Q_OBJECT
    Q_PROPERTY(bool clickEnabled READ isClickEnabled WRITE setClickEnabled)
public:
    explicit CardWidget(QWidget *parent = nullptr);
    bool isClickEnabled() const { return m_clickEnabled; }
    void setClickEnabled(bool on);

signals:
    // Sent on release, after the pressed flag is reset, so a slot finds the card back in its
    // unpressed state.
    void clicked();
    void doubleClicked();

protected:
    QColor backgroundColor() const override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_clickEnabled = false;
};

class ElevatedCardWidget : public CardWidget {
    Q_OBJECT
public:
    explicit ElevatedCardWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace kit
