#pragma once

#include <QWidget>

class QPropertyAnimation;
namespace kit {
class BodyLabel;
class IndeterminateProgressRing;
}  // namespace kit

// The busy overlay a page lays over one of its widgets while a wait lasts: a translucent mask in
// the theme's colour with a spinning ring above a line of text. It is a child of the covered
// widget, keeps that widget's full rectangle, sits above its other children and swallows the
// mouse over it; it takes no focus, so the rest of the window stays usable.
class LoadtextWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoadtextWidget)
public:
    // Without a parent it covers the main window. dop, lop: the mask's opacity in the dark and in
    // the light theme.
    explicit LoadtextWidget(QWidget *parent = nullptr, double dop = 0.4, double lop = 0.6);

    // Sets the text and shows the overlay above its siblings; a hidden one fades in over 200 ms.
    void showText(const QString &text = QString());
    void resize_to_parent();
    void _theme_dark(bool isdrak);

    double _dop;
    double _lop;
    QWidget *windowMask;
    kit::IndeterminateProgressRing *IndeterminateProgressRing;
    kit::BodyLabel *BodyLabel;
    // The ring and the text, on their own background.
    QWidget *content;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QPropertyAnimation *m_fade;
};
