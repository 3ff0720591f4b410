#pragma once

#include <QApplication>

// The application object: every event handler, timer and queued slot runs through notify(),
// so a failure escaping one reaches the failure hook instead of ending the program.
class VeskApplication final : public QApplication {
    Q_OBJECT
public:
    VeskApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
