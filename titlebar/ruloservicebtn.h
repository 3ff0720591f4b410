/*
 * Declares a title-bar button that shows a status icon and has no theme switch.
 */
#pragma once

#include "titlebar/titlebarbutton.h"

#include <QSvgRenderer>

// The grey status light.
class RuloServiceBtn final : public TitleBarButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RuloServiceBtn)
public:
    explicit RuloServiceBtn(QWidget *parent = nullptr);
    static QRectF get_aspect_fit_rect(const QRectF &container_rect, qreal aspect_ratio);
    void updateSvgPath();

    // Created with the button as its QObject parent, which deletes it.
    QSvgRenderer *svg_renderer;

protected:
    void paintEvent(QPaintEvent *e) override;
};
