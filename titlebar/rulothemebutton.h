#pragma once

#include "titlebar/titlebarbutton.h"

#include <QSvgRenderer>

// A moon in the light theme, a sun in the dark one.
class RuloThemeButton final : public TitleBarButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RuloThemeButton)
public:
    explicit RuloThemeButton(QWidget *parent = nullptr);
    void toggleTheme(const QString &istheme);
    static QRectF get_aspect_fit_rect(const QRectF &container_rect, qreal aspect_ratio);

    bool isDarkTheme = false;
    void updateSvgPath();

    QSvgRenderer *svg_renderer;

protected:
    void paintEvent(QPaintEvent *e) override;
};
