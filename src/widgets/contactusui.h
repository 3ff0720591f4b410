#pragma once

#include "ui_appupdate_ui.h"

#include <QVariantMap>
#include <QWidget>

// The update dialog's content: the offer's texts on the designed form. The dialog reaches
// into the form (the action button), so the form is a public base.
class ContactusUI final : public QWidget, public Ui_ContactusUIForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContactusUI)
public:
    explicit ContactusUI(QWidget *parent = nullptr, const QVariantMap &updateinfo = {});

    QVariantMap updateinfo;

    // Connected to the close button's click: asks the dialog to close, then closes the content.
    void button_click_close();

signals:
    void click_close();
};
