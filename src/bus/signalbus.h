#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// Events between the main window and the rest of the program.
class MainSignalBus final : public QObject {
    Q_OBJECT
public:
    MainSignalBus() = default;

signals:
    void appexit();
    void homeBtn();
    void themeBus(bool dark);
    void modeldowndone();
    void mainSignal(const QString &command);
    void pipeBus(const QVariantMap &res);
    void hideEditor();
    // Shows the voice library page, where the user uploads or adds voices.
    void openVoiceLibrary();
    // Also emitted from workers: reaches the main window queued, in emission order.
    void taskbarProgress(int percent);
};

MainSignalBus &mainSignalBus();
// Not for use during static initialisation of other files.
inline MainSignalBus &signalBus = mainSignalBus();
