/*
 * Checks the program-wide signal buses, which are global objects that outlive each test. A change
 * sent on one section's bus must stay on that bus and arrive before emit returns, while progress
 * sent from a worker thread must reach the main thread through its event queue, in order. Since
 * the buses live on, the tests disconnect the handlers they add.
 */
#include "bus/downmodelbus.h"
#include "bus/dubsbus.h"
#include "bus/signalbus.h"
#include "bus/subtitlesbus.h"
#include "bus/videosbus.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

// index must be 0 to 2, in the order subtitles, dubbing, video; the section column of the data
// rows uses the same numbers.
SectionSignalBus *sectionBus(int index)
{
    SectionSignalBus *buses[] = {&subtitlesBus, &dubsBus, &videosBus};
    return buses[index];
}

}  // namespace

class TestBuses : public QObject {
    Q_OBJECT
private slots:
    void changeTripleStaysInItsSection_data();
    void changeTripleStaysInItsSection();
    void workerProgressArrivesQueuedInOrder();
    void downloadStopStartsCleared();
};

void TestBuses::changeTripleStaysInItsSection_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("subtitles status") << 0 << "status" << QVariant(1);
    QTest::newRow("dubbing voice") << 1 << "value2" << QVariant(QStringLiteral("{\"id\": 3}"));
    QTest::newRow("video font") << 2 << "selectid6" << QVariant(4);
}

void TestBuses::changeTripleStaysInItsSection()
{
    QFETCH(int, section);
    QFETCH(QString, field);
    QFETCH(QVariant, value);

    // Each section's home page stores the change and passes it on to its rows.
    QList<QMetaObject::Connection> homes;
    QList<std::shared_ptr<QSignalSpy>> stored, rows;
    for (int i = 0; i < 3; ++i) {
        SectionSignalBus *bus = sectionBus(i);
        auto spy = std::make_shared<QSignalSpy>(bus, &SectionSignalBus::up_home_dbdata);
        stored.append(spy);
        // Plays the part of a home page. It runs directly inside the emit, as sender and context
        // share a thread, and a change with an empty vid is not passed on.
        homes.append(connect(bus, &SectionSignalBus::up_home_dbdata, bus,
                             [bus](const QString &vid, const QString &f, const QVariant &v) {
                                 if (!vid.isEmpty())
                                     emit bus->up_record_data(vid, f, v);
                             }));
        rows.append(std::make_shared<QSignalSpy>(bus, &SectionSignalBus::up_record_data));
    }

    const QString vid = QStringLiteral("0123456789abcdef0123456789abcdef");
    emit sectionBus(section)->up_home_dbdata(vid, field, value);
    // Delivered before emit returned, and only on this section's bus.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(stored[i]->count(), i == section ? 1 : 0);
        QCOMPARE(rows[i]->count(), i == section ? 1 : 0);
    }
    QCOMPARE(rows[section]->first(), (QVariantList{vid, field, value}));

    for (const auto &connection : homes)
        disconnect(connection);
}

void TestBuses::workerProgressArrivesQueuedInOrder()
{
    QList<int> seen;
    QList<QThread *> threads;
    // The context object `this` lives in the main thread, so an emit from the worker is queued and
    // the lists are touched by one thread only.
    const auto connection = connect(&signalBus, &MainSignalBus::taskbarProgress, this, [&](int percent) {
        seen.append(percent);
        threads.append(QThread::currentThread());
    });
    std::unique_ptr<QThread> worker(QThread::create([] {
        for (int percent = 0; percent <= 100; percent += 5)
            emit signalBus.taskbarProgress(percent);
    }));
    worker->start();
    // wait() blocks without handling events, so all the calls are still queued afterwards;
    // QTRY_COMPARE then runs the event loop until the 21 values, 0 to 100 in steps of 5, are in.
    QVERIFY(worker->wait(5000));
    QTRY_COMPARE(seen.size(), 21);
    for (int i = 0; i < seen.size(); ++i) {
        QCOMPARE(seen.at(i), i * 5);
        QCOMPARE(threads.at(i), QThread::currentThread());
    }
    // The handler refers to local lists and must be gone before they are.
    disconnect(connection);
}

void TestBuses::downloadStopStartsCleared()
{
    QVERIFY(!downmodelBus.stop.load());
}

QTEST_GUILESS_MAIN(TestBuses)
#include "tst_buses.moc"
