#pragma once

#include <QStringList>
#include <QWidget>

class QStackedLayout;
class SectionSignalBus;
namespace kit {
class Pivot;
}

// What a section page offers the main window until the section itself is built: its object
// name (the rail's route key), its tab bar when it has one, and a page stack whose first page
// is the section's (still empty) home page.
class StandinSectionPage : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandinSectionPage)
public:
    // One empty page per tab, or a single home page without tabs. A section bus's opentohome
    // brings the stack back to its first page.
    StandinSectionPage(const QString &objectName, const QStringList &tabs, SectionSignalBus *bus, QWidget *parent);

    kit::Pivot *pivot = nullptr;
    QStackedLayout *stackedLayout;

protected:
    QWidget *headerRow;
};
