#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class DownModelsSignalBus final : public QObject {
    Q_OBJECT
public:
    DownModelsSignalBus() = default;
    // Stop request of the running download: set by the stop button, cleared by each new download.
    std::atomic<bool> stop{false};

signals:
    void up_pros(const QString &percent, const QString &receivedMb, const QString &totalMb);
    void zip_pros(int archiveIndex, const QString &percent);
};

DownModelsSignalBus &downModelsSignalBus();
// Not for use during static initialisation of other files.
inline DownModelsSignalBus &downmodelBus = downModelsSignalBus();
