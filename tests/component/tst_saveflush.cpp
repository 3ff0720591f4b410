#include "component/steps/saveflush.h"
#include "server/steps/subtitlesavestep.h"
#include "support/fulldisk.h"
#include "support/mainwindowstandin.h"
#include "support/modalrun.h"
#include "support/screenshot.h"

#include "kit/label.h"
#include "kit/messagebox.h"
#include "kit/pushbutton.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Leaving a page whose last change could not be written asks before it drops anything: once there
// is room again, "重试" writes it and the page goes.
class TestSaveFlush : public QObject {
    Q_OBJECT
private slots:
    void leavingAsksBeforeItDropsAChange();
};

void TestSaveFlush::leavingAsksBeforeItDropsAChange()
{
    testsupport::MainWindowStandIn window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTemporaryDir tmp;
    SubtitleSave save;
    save.path = tmp.filePath(QStringLiteral("trans_srt.srt"));
    save.list_path = tmp.filePath(QStringLiteral("trans_srt.json"));
    srtrow::srt_row row;
    row.start = QStringLiteral("00:00:01,000");
    row.end = QStringLiteral("00:00:02,000");
    row.text = QStringLiteral("edited");
    save.rows = {row};
    QObject page;
    auto *step = new SubtitleSaveStep([&save] { return save; }, &page);
    FullDisk full(0, false);
    std::optional<platform::ScopedFileWrites> disk(std::in_place, full);
    QSignalSpy saved(step, &SubtitleSaveStep::saved);
    step->request();
    QTRY_COMPARE(saved.size(), 1);
    QVERIFY(step->failing());

    QString title, content;
    testsupport::WhenModal<kit::MessageBox> answer([&](kit::MessageBox &box) {
        title = box.titleLabel->text();
        content = box.contentLabel->text();
        QCOMPARE(box.yesButton->text(), QStringLiteral("重试"));
        QCOMPARE(box.cancelButton->text(), QStringLiteral("放弃修改"));
        testsupport::saveThemedScreenshots(window, QStringLiteral("leave-with-a-failed-save"));
        disk.reset();  // the user makes room, then tries again
        QTest::mouseClick(box.yesButton, Qt::LeftButton);
    });
    QVERIFY(saveflush::all_within(page));
    QVERIFY(answer.worked);
    QVERIFY(!answer.forced);
    QCOMPARE(title, QStringLiteral("保存失败"));
    QVERIFY2(content.startsWith(QStringLiteral("最后的修改未能保存：")), qPrintable(content));
    QVERIFY(!step->pending());
    QFile list(save.list_path);
    QVERIFY(list.open(QIODevice::ReadOnly));
    QVERIFY(list.readAll().contains("edited"));
}

QTEST_MAIN(TestSaveFlush)
#include "tst_saveflush.moc"
