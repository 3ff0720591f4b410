#pragma once

#include "json/orderedjson.h"
#include "ui_upfileBox_ui.h"

#include "kit/cardwidget.h"

#include <QStringList>
#include <QVariantMap>

#include <memory>

class VideoCoverThread;
class updataWidget;

// The new-project dialog's module: its configuration and its content card.
namespace upfilebox {

// The configuration of the last dialog built with one (records/upjson.h); the built-in record
// before the first.
QVariantMap &UPJSONDATA();

// The new-project dialog's content: title, close button and the drop zone; it runs the analysis
// of the file taken and reports the project record or closes after a failure.
class uiWidget final : public kit::CardWidget, private Ui_UpfileBoxForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(uiWidget)
public:
    explicit uiWidget(QWidget *parent = nullptr);
    // Ends a running analysis (its child process too) and waits for the worker.
    ~uiWidget() override;

    // Esc closes the dialog until a file is taken.
    bool escclose = true;
    updataWidget *updateWidget;
    std::unique_ptr<VideoCoverThread> coverThread;

    // Hooks, connected in the constructor.
    void updataDoneRes(const QStringList &paths);
    void button_click_close();
    void on_cover_success(const ojson::Value &res);
    void on_cover_error(const QString &err_msg);

    // Offered: the loading caption's text.
    void on_show_message(const QString &msg);
    // Offered: crops the image's centre to 533:300, scales it to 533 x 300 and saves it over the same
    // path as JPEG at quality 95; an image that cannot be loaded is left as it is.
    static QString crop_and_overwrite_qt(const QString &file_path);

signals:
    void click_close();
    void done_close(const ojson::Value &info);
};

}  // namespace upfilebox
