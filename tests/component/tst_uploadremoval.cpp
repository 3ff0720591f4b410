// The "×" beside "字幕已上传" on every page that has it (the transcription editor, the video
// workbench) asks first, naming what goes, and removes nothing when the user cancels.
#include "component/steps/uploadremoval.h"
#include "component/videoviewfixture.h"

#include "kit/toolbutton.h"

#include <QTest>

using namespace videoviewfixture;
using testsupport::formPart;

namespace {

// Only the translation and the clip path vary, because those are what the question counts.
srtrow::srt_row rowOf(const QString &translation, const QString &clip)
{
    srtrow::srt_row row;
    row.text = QStringLiteral("line");
    row.translation = translation;
    row.successpath = clip;
    return row;
}

}  // namespace

class TestUploadRemoval : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useFakePlayer(); }

    void question_data()
    {
        QTest::addColumn<QList<srtrow::srt_row>>("rows");
        QTest::addColumn<QString>("asked");
        const QString tail = QStringLiteral("，删除后无法恢复，确定要继续吗？");
        // Without translations the question names the subtitles alone, with no "0 条" phrase.
        QTest::newRow("no translation") << QList<srtrow::srt_row>{rowOf({}, {}), rowOf({}, {})}
                                        << QStringLiteral("将删除已上传的字幕") + tail;
        // Two of the three rows are translated, so the count is 2: it follows filled translations,
        // not rows.
        QTest::newRow("translations") << QList<srtrow::srt_row>{rowOf(QStringLiteral("译"), {}), rowOf({}, {}),
                                                        rowOf(QStringLiteral("文"), {})}
                                      << QStringLiteral("将删除已上传的字幕和 2 条译文") + tail;
        // With two extras the wording changes from "和" to a list, "、… 和 …". The clip is counted
        // from the row's path; the test creates no such file.
        QTest::newRow("translations and dubbing")
            << QList<srtrow::srt_row>{rowOf(QStringLiteral("译"), QStringLiteral("/c/1.wav")), rowOf(QStringLiteral("文"), {})}
            << QStringLiteral("将删除已上传的字幕、2 条译文和 1 条配音") + tail;
    }
    void question()
    {
        QFETCH(QList<srtrow::srt_row>, rows);
        QFETCH(QString, asked);
        QCOMPARE(uploadremoval::question(rows), asked);
    }

    void asksBeforeRemoving_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("asked");
        QTest::newRow("transcription editor") << "asr" << "将删除已上传的字幕，删除后无法恢复，确定要继续吗？";
        QTest::newRow("video workbench") << "workbench" << "将删除已上传的字幕和 2 条译文，删除后无法恢复，确定要继续吗？";
    }
    void asksBeforeRemoving()
    {
        QFETCH(QString, page);
        QFETCH(QString, asked);
        // The session is declared before `shown`, so the page is destroyed while the main window
        // it was made with still exists.
        const auto s = gpuSession();
        const QString dir = asrviewfixture::draftFolder(s->tmp, page);
        std::unique_ptr<QWidget> shown;
        QString upload;
        std::function<int()> rows;
        QAbstractButton *remove = nullptr;
        // `page` picks the branch as well as the draft folder's name; a value other than "asr"
        // builds the workbench.
        if (page == QLatin1String("asr")) {
            auto view = asrviewfixture::makeView(s->main, asrviewfixture::draftRecord(dir));
            view->show();
            writeFile(view->upload_file(), srtOf({QStringLiteral("上传一"), QStringLiteral("上传二")}));
            // The file is written straight to disk, so the view has to be told to look at it
            // again.
            view->_up_filestatus();
            // Runs the event loop until the rows appear, so the table need not be filled when the
            // call returns.
            QTRY_COMPARE(view->subtitle_table()->rowCount(), 2);
            upload = view->upload_file();
            remove = formPart<QAbstractButton>(*view, "TransparentToolButton");
            // Takes the raw pointer before the view is moved into `shown`. The move hands over
            // ownership without relocating the widget, so this pointer and `remove` stay valid.
            rows = [v = view.get()] { return v->subtitle_table()->rowCount(); };
            shown = std::move(view);
        } else {
            const QVariantMap record = videoRecord(dir);
            ojson::Value list = ojson::Value::array();
            // Rows 0 and 1 get a translation and row 2 none, which yields the "2 条译文" in the
            // expected question. The times run from 00:00:01,000 to 00:00:03,900; the fixed "0"
            // before `%1` suits at most nine rows.
            for (int r = 0; r < 3; ++r)
                list.append(ojson::Value::object({{"row", r},
                                                  {"start", QStringLiteral("00:00:0%1,000").arg(r + 1)},
                                                  {"end", QStringLiteral("00:00:0%1,900").arg(r + 1)},
                                                  {"text", QStringLiteral("line %1").arg(r)},
                                                  {"translation", r < 2 ? QStringLiteral("译%1").arg(r) : QString()}}));
            writeFile(QDir(dir).filePath(QStringLiteral("srt_dub_data.json")), ojson::dumps(list, false));
            upload = QDir(dir).filePath(QStringLiteral("up_subtitle.srt"));
            // The uploaded lines repeat the texts of the saved rows, and both files are in place
            // before the page is opened.
            writeFile(upload, srtOf({QStringLiteral("line 0"), QStringLiteral("line 1"), QStringLiteral("line 2")}));
            auto view = makePage(s->main, record);
            view->show();
            open(*view, record);
            remove = formPart<QAbstractButton>(*view, QStringLiteral("TransparentToolButton"));
            rows = [v = view.get()] { return v->table()->rowCount(); };
            shown = std::move(view);
        }
        // Stops the test on a null button before anything below dereferences it.
        QVERIFY(remove && !remove->isHidden());

        // The answer must be set before the click, because the question is answered during it. 0
        // cancels.
        s->sink.answer = 0;
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(s->sink.runs, 1);
        QCOMPARE(s->sink.content, asked);
        QCOMPARE(s->sink.title, QStringLiteral("删除已上传的字幕"));
        QCOMPARE(s->sink.yes, QStringLiteral("删除"));
        QVERIFY(s->sink.danger);
        // After a cancel the file, the rows and the button are all still there: 2 rows in the
        // editor, 3 in the workbench.
        QVERIFY(QFileInfo::exists(upload));
        QCOMPARE(rows(), page == QLatin1String("asr") ? 2 : 3);
        QVERIFY(!remove->isHidden());

        // 1 confirms. `runs` keeps counting across both clicks, hence 2 below. The checks after it
        // do not wait, so removal has to finish within the click.
        s->sink.answer = 1;
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(s->sink.runs, 2);
        QVERIFY(!QFileInfo::exists(upload));
        QCOMPARE(rows(), 0);
        QVERIFY(remove->isHidden());
    }
};

QTEST_MAIN(TestUploadRemoval)
#include "tst_uploadremoval.moc"
