#pragma once

#include <QWidget>

class RuloUrlButton;
class RuloQunButton;
class RuloThemeButton;
class RuloServiceBtn;
class MinimizeButton;
class MaximizeButton;
class CloseButton;

// The title bar of a frameless window: its seven buttons, dragging, double-click maximise and the
// maximise glyph kept in step with the window. Layout is left to TitleBar.
class TitleBarBase : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleBarBase)
public:
    explicit TitleBarBase(QWidget *parent);

    bool canDrag(const QPoint &pos) const;
    bool eventFilter(QObject *obj, QEvent *e) override;

    RuloUrlButton *RuloUrlBtn;
    RuloQunButton *RuloQunBtn;
    RuloThemeButton *RuloThemeBtn;
    ::RuloServiceBtn *RuloServiceBtn;
    MinimizeButton *minBtn;
    CloseButton *closeBtn;
    MaximizeButton *maxBtn;

protected:
    bool _isDragRegion(const QPoint &pos) const;
    bool _hasButtonPressed() const;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    void _toggleMaxState();
};
