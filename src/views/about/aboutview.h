#pragma once

#include "ui_aboutview.h"

#include <QString>
#include <QWidget>

// The about page: product, stage note, this machine's device id and the support-group link,
// read once when the page is built. Only the page touches its form.
class AboutView final : public QWidget, private Ui_AboutViewForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutView)
public:
    explicit AboutView(QWidget *parent = nullptr);

    QString linkUrl;

private:
    void _init_ui();
};
