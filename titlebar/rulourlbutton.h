#pragma once

#include "titlebar/titlebarbutton.h"

#include <QSvgRenderer>

// The web-site button: planet icon and label, both in the theme's text colour.
class RuloUrlButton final : public TitleBarButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RuloUrlButton)
public:
    explicit RuloUrlButton(QWidget *parent = nullptr);
    void toggleTheme(const QString &istheme);

    bool isDarkTheme = false;
    void updateSvgPath();

    QSvgRenderer *svg_renderer;
    QString textname;
    QColor textColor;

protected:
    void paintEvent(QPaintEvent *e) override;
};
