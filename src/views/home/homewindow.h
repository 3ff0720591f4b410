#pragma once

#include <QWidget>

// The main window, reduced to what the start-up relies on: built hidden at 1422 x 880,
// records itself as the default parent, and shows itself once started.
class homeWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(homeWindow)
public:
    explicit homeWindow(QWidget *parent = nullptr);

    void init_service_dir();
    void init_app_widget();
    void setMicaEffectEnabled(bool enabled);
    void show_app();

signals:
    void appShown();
};
