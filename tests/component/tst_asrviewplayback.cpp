// Playing the draft's audio with the transcription grid, against a player that reports the
// positions the test gives it.
#include "component/tables/actiongroupwidget.h"
#include "component/asrviewfixture.h"
#include "multimedia/playbutton.h"
#include "multimedia/simplemediaplaybar.h"
#include "support/fakemediaplayer.h"

#include "kit/slider.h"
#include "kit/toolbutton.h"

#include <QTemporaryDir>
#include <QTest>

using namespace asrviewfixture;

namespace {

using testsupport::FakeMediaPlayer;

// Rows k = 0..4 from (k + 1) s to (k + 1).9 s: 100 ms gaps between them.
const QStringList kRows{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                        QStringLiteral("五")};

// This reads the selection, not the current row, because the two can differ. It gives -1 when
// nothing is selected.
int selectedRow(const AsrView &view)
{
    const QModelIndexList rows = view.subtitle_table()->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

}  // namespace

// Control runs from a button press or a row's signal through the view to the fake player, which
// notes the requested start positions. report() sends positions back, and the view answers by
// selecting rows or ending playback. No sound or real time is involved, so the millisecond limits
// can be hit exactly.
class TestAsrViewPlayback : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The factory has to be in place before init() creates the play bar. With reportSeeks on,
        // a seek comes back as a position report, which lets seekPastTheEndEndsTheList end without
        // a report() of its own.
        kit::setMediaPlayerFactory([](QObject *parent) {
            auto *player = new FakeMediaPlayer(parent);
            player->reportSeeks = true;
            return player;
        });
    }
    void init();
    void cleanup();

    void emptyListPlaysLikeAPlainPlayer();
    void listPlaysOnAndSelectsTheRowAtThePosition();
    void listStartRow_data();
    void listStartRow();
    void secondPressPausesThenStartsAtTheCurrentRow();
    void seekPastTheEndEndsTheList();
    void overlapAndUnreadableTimes();
    void rowButtonPlaysItsSpanOnly();
    void rowButtonEndsTheListPlayback();

private:
    // The cast relies on the factory above, which creates no other kind of player.
    FakeMediaPlayer &player() { return *static_cast<FakeMediaPlayer *>(m_bar->player); }
    void press()
    {
        m_bar->playButton->click();
        QCoreApplication::processEvents();
    }
    void playRow(int row)
    {
        // Emitting the table's signal stands in for a click on a row's button, and lets a test
        // name a row that does not exist.
        emit m_view->subtitle_table()->btnplay_bus(row);
        QCoreApplication::processEvents();
    }
    void loadRows(const QStringList &texts)
    {
        writeFile(m_view->transcription_file(), srtOf(texts));
        load(*m_view, m_view->transcription_file());
        // The first row becomes current some time after the load. Without this wait, that late
        // change could replace the row a test selects next.
        QTRY_COMPARE_WITH_TIMEOUT(m_view->subtitle_table()->currentRow(), 0, 2000);
    }

    std::unique_ptr<Session> m_s;
    std::unique_ptr<SimpleMediaPlayBar> m_bar;
    std::unique_ptr<AsrView> m_view;
};

void TestAsrViewPlayback::init()
{
    m_s = std::make_unique<Session>();
    m_bar = std::make_unique<SimpleMediaPlayBar>();
    m_view = makeView(m_s->main, draftRecord(m_s->tmp.filePath(QStringLiteral("d"))));
    m_view->_init_audiobar(m_bar.get());
}

void TestAsrViewPlayback::cleanup()
{
    // The view goes first because it was given a plain pointer to the bar, then the bar, and last
    // the Session with its window and folder.
    m_view.reset();
    m_bar.reset();
    m_s.reset();
}

void TestAsrViewPlayback::emptyListPlaysLikeAPlainPlayer()
{
    press();
    QVERIFY(player().playing);
    // Nothing was requested, so the bar played by itself, without a start position from the view.
    QVERIFY(player().requested.isEmpty());
    press();
    QVERIFY(!player().playing);
    QVERIFY(!m_view->playing());
    // A list start without rows says so.
    m_view->_on_play_all();
    QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("没有可播放的字幕数据")});
}

void TestAsrViewPlayback::listPlaysOnAndSelectsTheRowAtThePosition()
{
    loadRows(kRows);
    m_view->subtitle_table()->selectRow(2);
    press();
    QVERIFY(m_view->playing());
    QVERIFY(player().playing);
    // Row k starts at (k + 1) * 1000 ms, so the selected row 2 starts at 3000.
    QCOMPARE(player().requested, QList<int>{3000});
    QCOMPARE(selectedRow(*m_view), 2);
    // 4950 lies in the gap after row 3: the row before stays selected.
    const QList<QPair<int, int>> reports{{3500, 2}, {3900, 2}, {4000, 3}, {4500, 3}, {4950, 3}, {5000, 4}, {5899, 4}};
    // The pairs sit on the limits: 3900 is the end of row 2 and still belongs to it, 4000 is the
    // start of row 3, and 5899 is the last millisecond before the list ends.
    for (const auto &[position, row] : reports) {
        player().report(position);
        QCOMPARE(selectedRow(*m_view), row);
    }
    // 5900 is the end of the last row, where both the player and the list playback stop.
    player().report(5900);
    QVERIFY(!player().playing);
    QVERIFY(!m_view->playing());
    QCOMPARE(selectedRow(*m_view), 4);
    // The list playback is over: later reports move nothing.
    player().report(1500);
    QCOMPARE(selectedRow(*m_view), 4);
}

void TestAsrViewPlayback::listStartRow_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("start");
    QTest::newRow("a middle row") << 1 << 2000;
    // Playing on from the last row would leave just that row to hear, so the list begins again at
    // its first start, 1000.
    QTest::newRow("the last row starts over") << 4 << 1000;
    QTest::newRow("no current row") << -1 << 1000;
}

void TestAsrViewPlayback::listStartRow()
{
    QFETCH(int, current);
    QFETCH(int, start);
    loadRows(kRows);
    // Index -1 leaves the table without a current cell. The selection is cleared as well, so
    // neither can supply a start row.
    m_view->subtitle_table()->setCurrentCell(current, current < 0 ? -1 : 0);
    if (current < 0)
        m_view->subtitle_table()->clearSelection();
    press();
    QCOMPARE(player().requested, QList<int>{start});
    // The end is that of the last row, whichever row the playback started from.
    QCOMPARE(*m_view->clip_end(), qint64(5900));
}

void TestAsrViewPlayback::secondPressPausesThenStartsAtTheCurrentRow()
{
    loadRows(kRows);
    press();
    player().report(2500);
    QCOMPARE(selectedRow(*m_view), 1);
    press();
    QVERIFY(!player().playing);
    QVERIFY(!m_view->playing());
    QVERIFY(!m_view->clip_end());
    player().report(3500);  // no handler left
    QCOMPARE(selectedRow(*m_view), 1);
    press();
    // The second start is 2000, the beginning of the row selected at the pause, and not the 2500
    // where the player stood.
    QCOMPARE(player().requested, (QList<int>{1000, 2000}));
}

void TestAsrViewPlayback::seekPastTheEndEndsTheList()
{
    loadRows(kRows);
    press();
    // This is the signal a dragged slider sends. 20000 lies far behind the list's end at 5900.
    emit m_bar->progressSlider->sliderMoved(20000);
    QCoreApplication::processEvents();
    QVERIFY(!player().playing);
    QVERIFY(!m_view->playing());
}

void TestAsrViewPlayback::overlapAndUnreadableTimes()
{
    // 2500 lies in both rows, 1000 to 5000 and 2000 to 3000. The earlier row keeps the selection.
    writeFile(m_view->transcription_file(), "1\n00:00:01,000 --> 00:00:05,000\n长\n\n2\n00:00:02,000 --> 00:00:03,000\n短\n");
    load(*m_view, m_view->transcription_file());
    press();
    player().report(2500);
    QCOMPARE(selectedRow(*m_view), 0);
    press();

    // A row whose times were edited into nothing plays from 0 and ends at the first report.
    {
        // With the table's signals blocked, this edit does not set off a save of its own. The next
        // edit, made unblocked, saves both.
        const QSignalBlocker quiet(m_view->subtitle_table());
        m_view->subtitle_table()->item(1, 0)->setText(QStringLiteral("abc"));
    }
    m_view->subtitle_table()->item(1, 1)->setText(QString());  // saves, which rereads the rows
    playRow(1);
    QCOMPARE(player().requested.last(), 0);
    QVERIFY(!player().playing);
}

void TestAsrViewPlayback::rowButtonPlaysItsSpanOnly()
{
    loadRows(kRows);
    m_view->subtitle_table()->selectRow(1);
    m_bar->playButton->setPlay(true);
    playRow(3);
    // Row 3 runs from 4000 to 4900, so 4800 is still inside and 4901 ends it. The selection stays
    // on row 1 throughout, because a single span does not move it.
    QCOMPARE(player().requested, QList<int>{4000});
    QVERIFY(player().playing);
    QCOMPARE(selectedRow(*m_view), 1);
    player().report(4800);
    QVERIFY(player().playing);
    QCOMPARE(selectedRow(*m_view), 1);
    player().report(4901);
    QVERIFY(!player().playing);
    QVERIFY(!m_view->clip_end());
    // A row past the list plays nothing.
    playRow(9);
    QCOMPARE(player().requested.size(), 1);
}

// A row's span replaces the list playback, so the bar's next press starts the list again
// instead of only stopping what no longer plays.
void TestAsrViewPlayback::rowButtonEndsTheListPlayback()
{
    loadRows(kRows);
    press();
    QVERIFY(m_view->playing());
    playRow(3);
    // Both states must be cleared. If the list still counted as playing, the next press would be
    // taken as a pause.
    QVERIFY(!m_view->playing());
    QVERIFY(!m_view->playing_list());
    player().report(2500);  // the list's handler is gone: no selection follows
    QCOMPARE(selectedRow(*m_view), 0);
    m_view->subtitle_table()->selectRow(2);
    press();
    QVERIFY(m_view->playing());
    // Row 2 starts at 3000, which shows a new list start from the selected row.
    QCOMPARE(player().requested.last(), 3000);
    QVERIFY(player().playing);
}

QTEST_MAIN(TestAsrViewPlayback)
#include "tst_asrviewplayback.moc"
