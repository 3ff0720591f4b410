#pragma once

#include "json/orderedjson.h"
#include "ui_homeitem_ui.h"

#include "kit/cardwidget.h"

#include <QVariantMap>

class QMouseEvent;

// One tool card of a section home page, bound to its card record `flowdata`. A press anywhere on
// the card starts a new draft with the tool: the engine check, then typed text or a file from the
// new-project dialog, handed over with the card record as `flowdata` through upfile_done.
class HomeItemWidget final : public kit::ElevatedCardWidget, private Ui_HomeItemForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeItemWidget)
public:
    explicit HomeItemWidget(QWidget *parent = nullptr);

    // Binds the card to its record; called once, right after construction.
    void add_data(const ojson::Value &item);
    // The press flow; it returns once the last dialog of the flow has closed.
    void show_upload_dialog(QMouseEvent *event = nullptr);
    void open_workflow(ojson::Value data);
    void _set_icon_bg(const QString &color = QString(), const QString &icon = QString());

    ojson::Value item = ojson::Value::object();  // the card record
    bool showinput = false;                      // the card asks for typed text
    QVariantMap inputjson;                       // the text dialog's configuration

signals:
    // The new draft's `info` with the card record under `flowdata`; delivered before the press
    // handler returns.
    void upfile_done(const ojson::Value &info);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::optional<ojson::Value> _typed_text_draft();
    std::optional<ojson::Value> _file_draft();
};
