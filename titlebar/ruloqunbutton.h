#pragma once

#include "titlebar/titlebarbutton.h"

#include <QSvgRenderer>

// The group button: a fixed multicolour icon and a label in the theme's text colour.
class RuloQunButton final : public TitleBarButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RuloQunButton)
public:
    explicit RuloQunButton(QWidget *parent = nullptr);
    void toggleTheme(const QString &istheme);

    bool isDarkTheme = false;
    void updateSvgPath();

    QSvgRenderer *svg_renderer;
    QString textname;
    QColor textColor;

protected:
    void paintEvent(QPaintEvent *e) override;
};
