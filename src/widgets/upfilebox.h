#pragma once

#include "json/orderedjson.h"

#include "kit/messageboxbase.h"

#include <QVariantMap>

namespace upfilebox {
class uiWidget;
}

// The modal new-project dialog over the main window: the user drops or picks one file, the
// analysis runs, and the dialog accepts with the project record in result_data or closes after
// showing the failure. Run it on the stack and read result_data after an accepted exec(); it is
// not deleted on close, so the record stays readable.
class UpfileBox final : public kit::MessageBoxBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpfileBox)
public:
    // A non-empty configuration replaces upfilebox::UPJSONDATA() whole; an empty one keeps it.
    explicit UpfileBox(const QVariantMap &upjson = {});
    ~UpfileBox() override;

    upfilebox::uiWidget *ui_widget;
    ojson::Value result_data;  // null until the analysis succeeded

    void _doneclose(const ojson::Value &data);
    void _close();

    // Closing also ends an analysis that still runs.
    void done(int result) override;

protected:
    // Esc is ignored once a file is taken.
    void keyPressEvent(QKeyEvent *event) override;
};
