// The video workbench's player: a selected row in the editor and on the overlay, the preview
// of the rows from the current one on, one row's clip, the step bar and the search bar.
#include "component/tables/cuetextedit.h"
#include "component/videoview/subtitleoverlaylabel.h"
#include "component/tables/tablesearchbar.h"
#include "component/videoviewfixture.h"
#include "views/videos/view/transvideoview.h"
#include "config/appglobal.h"
#include "multimedia/mediaplaybarbutton.h"
#include "multimedia/playbutton.h"

#include "kit/combobox.h"
#include "kit/lineedit.h"
#include "kit/pivot.h"
#include "kit/pushbutton.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace videoviewfixture;
using testsupport::formPart;

class TestVideoViewPlayback : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useFakePlayer(); }
    void init() { m_s = gpuSession(); }
    void cleanup() { m_s.reset(); }

    void openingMakesNoSoundAndStandsPaused();
    void selectionFillsTheEditorAndMovesAPausedVideo();
    void overlayFollowsTheMode_data();
    void overlayFollowsTheMode();
    void overlayFollowsThePlayhead();
    void previewStartRow_data();
    void previewStartRow();
    void previewSelectsThePlayingRowAndStopsAtTheEnd();
    void secondClickStopsThePreview();
    void clipPlaysOneRow();
    void fullScreenPausesTheVideo();
    void stepBarShowsPagesByKey();
    void searchBarToggles();

private:
    // Four rows at 1-1.9 s, 2-2.9 s, 3-3.9 s, 4-4.9 s, translated, opened and selected at row 0;
    // null when the page never selected its first row.
    std::unique_ptr<VideoView> page(const QVariantMap &extra = {})
    {
        const QString dir = m_s->tmp.filePath(QStringLiteral("play"));
        QVariantMap record = videoRecord(dir);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            record.insert(it.key(), it.value());
        writeFile(QDir(dir).filePath(QStringLiteral("asr_subtitle.srt")), srtOf({"r0", "r1", "r2", "r3"}));
        auto view = makePage(m_s->main, record);
        view->show();
        open(*view, record);
        if (!QTest::qWaitFor([&] { return view->table()->currentRow() == 0; }, 2000))
            return nullptr;
        return view;
    }
    static void play(VideoView &view, int position)
    {
        player(view).report(position);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<Session> m_s;
};

void TestVideoViewPlayback::openingMakesNoSoundAndStandsPaused()
{
    const QVariantMap record = videoRecord(m_s->tmp.filePath(QStringLiteral("quiet")));
    QList<bool> mutedWhilePlaying;
    kit::setMediaPlayerFactory([&mutedWhilePlaying](QObject *parent) {
        auto *p = new testsupport::FakeMediaPlayer(parent);
        QObject::connect(p, &kit::MediaPlayerBase::mutedChanged, p, [p, &mutedWhilePlaying](bool) {
            mutedWhilePlaying << p->playing;
        });
        return p;
    });
    auto view = makePage(m_s->main, record);
    useFakePlayer();
    QCOMPARE(player(*view).src, QUrl::fromLocalFile(record.value("file_path").toString()));
    QVERIFY(!player(*view).playing);
    QVERIFY(!player(*view).isMuted());
    QCOMPARE(mutedWhilePlaying, (QList<bool>{false, false}));  // muted before play, unmuted after the pause
    QVERIFY(overlay(*view));
    QCOMPARE(overlay(*view)->video_real_height, 720);
    QCOMPARE(overlay(*view)->parentWidget(), videoWidget(*view));
}

void TestVideoViewPlayback::selectionFillsTheEditorAndMovesAPausedVideo()
{
    auto view = page();
    QVERIFY(view);
    view->table()->selectRow(2);
    QCOMPARE(formPart<kit::LineEdit>(*view, QStringLiteral("LineEdit"))->text(), QStringLiteral("00:00:03,000"));
    QCOMPARE(formPart<kit::LineEdit>(*view, QStringLiteral("LineEdit_2"))->text(), QStringLiteral("00:00:03,900"));
    QCOMPARE(formPart<CueTextEdit>(*view, QStringLiteral("LineEdit_3"))->text(), QStringLiteral("r2"));
    QCOMPARE(player(*view).requested.last(), 3000);
    QVERIFY(!player(*view).playing);

    player(*view).playing = true;
    const qsizetype seeks = player(*view).requested.size();
    view->table()->selectRow(1);
    QCOMPARE(player(*view).requested.size(), seeks);  // a playing video is not moved
    QCOMPARE(formPart<CueTextEdit>(*view, QStringLiteral("LineEdit_3"))->text(), QStringLiteral("r1"));

    view->on_row_changed(-1);
    QCOMPARE(formPart<CueTextEdit>(*view, QStringLiteral("LineEdit_3"))->text(), QStringLiteral("r1"));
}

void TestVideoViewPlayback::overlayFollowsTheMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("shown");
    QTest::newRow("translation above") << "双语-译文在上" << "T" << "T\nr0";
    QTest::newRow("translation above, none") << "双语-译文在上" << "" << "r0";
    QTest::newRow("source above") << "双语-原文在上" << "T" << "r0\nT";
    // A row with one text shows it in every mode.
    QTest::newRow("translation only, none") << "单语-仅译文" << "" << "r0";
    QTest::newRow("source only") << "单语-仅原文" << "T" << "r0";
}

void TestVideoViewPlayback::overlayFollowsTheMode()
{
    QFETCH(QString, mode);
    QFETCH(QString, translation);
    QFETCH(QString, shown);
    auto view = page();
    QVERIFY(view);
    view->table()->item(0, 1)->setText(translation);
    auto *layouts = formPart<kit::ComboBox>(*view, QStringLiteral("ComboBox_22"));
    layouts->clear();
    layouts->addItems({mode});
    view->on_ComboBox_22_changed(mode);
    QCOMPARE(overlay(*view)->_text, shown);
}

// While the video plays, the preview is the cue at the playhead, whatever row is selected (a
// click, a translation run's last row), and nothing between cues; paused, a selected row shows.
void TestVideoViewPlayback::overlayFollowsThePlayhead()
{
    auto view = page();
    QVERIFY(view);
    view->table()->selectRow(1);
    QCOMPARE(overlay(*view)->_text, QStringLiteral("r1"));
    QTRY_COMPARE(player(*view).pos, 2000);  // the paused video was moved to the row
    QTest::mouseClick(playBar(*view)->playButton, Qt::LeftButton);
    QVERIFY(player(*view).playing);
    play(*view, 3500);
    QCOMPARE(overlay(*view)->_text, QStringLiteral("r2"));
    play(*view, 3950);
    QCOMPARE(overlay(*view)->_text, QString());
    view->table()->selectRow(0);
    QCOMPARE(overlay(*view)->_text, QString());
    play(*view, 4100);
    QCOMPARE(overlay(*view)->_text, QStringLiteral("r3"));
    // A cue's times changed in the row editor while it plays: the playhead reads the new ones.
    view->table()->selectRow(3);
    formPart<kit::LineEdit>(*view, QStringLiteral("LineEdit"))->setText(QStringLiteral("00:00:05,000"));
    formPart<kit::PushButton>(*view, QStringLiteral("PushButton_2"))->click();
    QCOMPARE(view->rows()[3].start.value_or(QString()), QStringLiteral("00:00:05,000"));
    play(*view, 4200);
    QCOMPARE(overlay(*view)->_text, QString());

    QTest::mouseClick(playBar(*view)->playButton, Qt::LeftButton);
    QVERIFY(!player(*view).playing);
    view->table()->selectRow(2);
    QCOMPARE(overlay(*view)->_text, QStringLiteral("r2"));
}

void TestVideoViewPlayback::previewStartRow_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("seek");
    QTest::newRow("no current row") << -1 << 1000;
    QTest::newRow("middle row") << 2 << 3000;
    QTest::newRow("last row starts over") << 3 << 1000;
}

void TestVideoViewPlayback::previewStartRow()
{
    QFETCH(int, current);
    QFETCH(int, seek);
    auto view = page();
    QVERIFY(view);
    view->table()->setCurrentCell(current, 0);
    auto *preview = formPart<kit::PushButton>(*view, QStringLiteral("PushButton_11"));
    preview->click();
    QCOMPARE(player(*view).requested.last(), seek);
    QVERIFY(player(*view).playing);
    // The preview runs to the end of the last row, whichever row it started from.
    play(*view, 4899);
    QVERIFY(player(*view).playing);
    play(*view, 4900);
    QVERIFY(!player(*view).playing);
}

void TestVideoViewPlayback::previewSelectsThePlayingRowAndStopsAtTheEnd()
{
    auto view = page();
    QVERIFY(view);
    view->table()->selectRow(1);
    formPart<kit::PushButton>(*view, QStringLiteral("PushButton_11"))->click();
    player(*view).playing = true;
    play(*view, 1500);  // before the start row: nothing
    QCOMPARE(view->table()->currentRow(), 1);
    play(*view, 3100);
    QCOMPARE(view->table()->currentRow(), 2);
    QCOMPARE(overlay(*view)->_text, QStringLiteral("r2"));
    play(*view, 3950);  // between two rows the last one stays
    QCOMPARE(view->table()->currentRow(), 2);
    play(*view, 4900);
    QCOMPARE(view->table()->currentRow(), 3);
    QVERIFY(!player(*view).playing);
    // The next preview plays the list from the top again.
    formPart<kit::PushButton>(*view, QStringLiteral("PushButton_11"))->click();
    QCOMPARE(player(*view).requested.last(), 1000);
    QVERIFY(player(*view).playing);
}

void TestVideoViewPlayback::secondClickStopsThePreview()
{
    auto view = page();
    QVERIFY(view);
    auto *preview = formPart<kit::PushButton>(*view, QStringLiteral("PushButton_11"));
    preview->click();
    player(*view).playing = true;
    play(*view, 2100);
    preview->click();
    QVERIFY(!player(*view).playing);
    const int row = view->table()->currentRow();
    play(*view, 3100);  // no longer followed
    QCOMPARE(view->table()->currentRow(), row);

    // A draft without subtitles has nothing to preview.
    const QVariantMap empty = videoRecord(m_s->tmp.filePath(QStringLiteral("empty")));
    auto bare = makePage(m_s->main, empty);
    bare->add_iteminfo(empty);
    formPart<kit::PushButton>(*bare, QStringLiteral("PushButton_11"))->click();
    QCOMPARE(m_s->main.toasts().last(), QStringLiteral("没有可播放的字幕数据"));
    QVERIFY(!player(*bare).playing);
}

void TestVideoViewPlayback::clipPlaysOneRow()
{
    auto view = page();
    QVERIFY(view);
    view->_on_play(view->rows()[2]);
    QCOMPARE(player(*view).requested.last(), 3000);
    QVERIFY(player(*view).playing);
    play(*view, 3500);
    QVERIFY(player(*view).playing);
    play(*view, 3900);
    QVERIFY(!player(*view).playing);
    QCOMPARE(playBar(*view)->playButton->toolTip(), QStringLiteral("Play"));
}

void TestVideoViewPlayback::fullScreenPausesTheVideo()
{
    auto view = page();
    QVERIFY(view);
    formPart<kit::PushButton>(*view, QStringLiteral("PushButton_11"))->click();
    QVERIFY(player(*view).playing);
    playBar(*view)->skipFullButton->click();
    QVERIFY(!player(*view).playing);
    // The draft's video is not on disk here: the dialog says so instead of opening.
    QCOMPARE(m_s->main.toasts().last(), QStringLiteral("视频文件不见了，请检查是否已删除"));
    // The preview stopped with the video: the next click starts it again.
    formPart<kit::PushButton>(*view, QStringLiteral("PushButton_11"))->click();
    QVERIFY(player(*view).playing);
}

void TestVideoViewPlayback::stepBarShowsPagesByKey()
{
    // The translation page's bar: no dubbing step.
    auto view = std::make_unique<TransVideoView>(&m_s->main.window, videoRecord(m_s->tmp.filePath(QStringLiteral("steps"))));
    auto *pages = formPart<QStackedWidget>(*view, QStringLiteral("stackedWidget"));
    formPart<kit::PushButton>(*view, QStringLiteral("TransparentPushButton"))->click();
    QCOMPARE(pages->currentIndex(), 1);
    view->_set_pivot_item(QStringLiteral("video_out"));
    QCOMPARE(pages->currentIndex(), 3);
    view->_on_pivot(QStringLiteral("other"));
    QCOMPARE(pages->currentIndex(), 0);
}

void TestVideoViewPlayback::searchBarToggles()
{
    auto view = page();
    QVERIFY(view);
    auto *bar = view->findChild<TableSearchBar *>();
    auto *toggle = formPart<QAbstractButton>(*view, QStringLiteral("TransparentToolButton_so"));
    QVERIFY(bar->isHidden());
    toggle->click();
    QVERIFY(!bar->isHidden());
    bar->search_input->setText(QStringLiteral("r2"));
    QCOMPARE(view->table()->currentRow(), 2);
    bar->search_input->setText(QStringLiteral("r"));
    bar->replace_input->setText(QStringLiteral("row"));
    bar->btn_replace_all->click();
    QCOMPARE(cell(*view, 3, 0), QStringLiteral("row3"));
    QCOMPARE(view->rows()[3].text, QStringLiteral("row3"));
    QVERIFY(m_s->main.toasts().contains(QStringLiteral("替换完成，共替换了 4 处内容")));
    toggle->click();
    QVERIFY(bar->isHidden());
}

QTEST_MAIN(TestVideoViewPlayback)
#include "tst_videoviewplayback.moc"
