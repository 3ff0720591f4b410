// The dubbing section's two tool pages as the section opens them: the header with the hidden
// result bar, the refusals of init_iteminfo, the delayed load, the back action and span playback.
#include "bus/dubsbus.h"
#include "component/asrviewfixture.h"
#include "component/dubviewfixture.h"
#include "component/dubview/dubview.h"
#include "component/panels/dubpanel.h"
#include "component/steps/dubrunpresenter.h"
#include "config/appglobal.h"
#include "config/resourcesrc.h"
#include "support/fakemediaplayer.h"
#include "utils/database/dbdatabase.h"
#include "views/dubs/dubdrafts.h"
#include "views/dubs/view/dubtoolpages.h"
#include "views/dubs/view/srt_to_dub.h"
#include "views/dubs/view/text_to_dub.h"

#include "component/section/drafttable.h"
#include "multimedia/simplemediaplaybar.h"

#include "kit/label.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"

#include <QDir>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>

#include <memory>

using namespace asrviewfixture;

namespace {

enum Tool { Srt, Text };

struct Draft {
    QString vid;
    QString draftdir;
    QVariantMap record;  // as the database gives it back
};

// A stored dubbing draft of the tool, with its folder; a subtitle draft's file is `srt`.
Draft storeDraft(const QString &root, Tool tool, const QString &srt = QString())
{
    Draft draft;
    draft.vid = QUuid::createUuid().toString(QUuid::Id128);
    draft.draftdir = QDir(root).filePath(draft.vid);
    QDir().mkpath(draft.draftdir);
    DraftRecord row;
    row.vid = draft.vid;
    if (tool == Srt) {
        row.info = QVariantMap{{"file_path", srt}, {"base_name", "talk.srt"}, {"draftdir", draft.draftdir}};
        row.flowdata = QVariantMap{{"flow_name", "srt_to_dub"}, {"flow_title", "字幕配音"},
                                   {"flow_srt_path", QDir(draft.draftdir).filePath("up_srt_path.srt")}};
    } else {
        row.info = QVariantMap{{"file_path", QString()}, {"inputtext", "typed at creation"}, {"draftdir", draft.draftdir}};
        row.flowdata = QVariantMap{{"flow_name", "text_to_dub"}, {"flow_title", "文稿配音"}};
    }
    if (dub_drafts().add(row) <= 0)
        qWarning("the draft was not stored");
    draft.record = dub_drafts().get(draft.vid).value_or(QVariantMap());
    return draft;
}

std::unique_ptr<DubFlowPage> makePage(Tool tool, QWidget *parent, const QVariantMap &record)
{
    if (tool == Srt)
        return std::make_unique<SrtToDub>(parent, record);
    return std::make_unique<TextToDub>(parent, record);
}

QString labelText(const QWidget &page, const char *name)
{
    const auto *label = page.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

}  // namespace

class TestDubPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerResources();
        kit::setMediaPlayerFactory([](QObject *parent) { return new testsupport::FakeMediaPlayer(parent); });
    }
    void cleanupTestCase() { kit::setMediaPlayerFactory({}); }

    void construction_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<QString>("editorClass");
        QTest::newRow("subtitle") << int(Srt) << "SrtToDub" << "SrtDubView";
        QTest::newRow("text") << int(Text) << "TextToDub" << "TextDubView";
    }
    // The editor under the header; the label and bar at the card's right end, hidden, and
    // handed to the editor.
    void construction()
    {
        QFETCH(int, tool);
        QFETCH(QString, pageName);
        QFETCH(QString, editorClass);
        Session s;
        const QString srt = s.tmp.filePath("talk.srt");
        const Draft draft = storeDraft(s.tmp.path(), Tool(tool), srt);
        const auto page = makePage(Tool(tool), &s.main.window, draft.record);
        page->show();

        QCOMPARE(page->objectName(), pageName);
        QCOMPARE(QString::fromLatin1(page->SrtDubView->metaObject()->className()), editorClass);
        QCOMPARE(page->SrtDubView->parent(), page.get());
        QCOMPARE(page->findChild<QVBoxLayout *>("vLayoutHeader")->indexOf(page->SrtDubView), 1);
        QCOMPARE(labelText(*page, "header_title"), tool == Srt ? QStringLiteral("字幕配音") : QStringLiteral("文稿配音"));
        QCOMPARE(labelText(*page, "header_file_text"), tool == Srt ? srt : QString());

        QCOMPARE(page->_palyBodyLabel->text(), QStringLiteral("配音完成:"));
        QCOMPARE(page->_palyBodyLabel->lightColor(), QColor(appglobal.color));
        QCOMPARE(page->_palyBodyLabel->darkColor(), QColor(appglobal.color));
        QVERIFY(page->_palyBodyLabel->isHidden());
        QVERIFY(page->audiobar->isHidden());
        QCOMPARE(page->audiobar->minimumHeight(), 40);
        QCOMPARE(page->audiobar->maximumHeight(), 40);
        QCOMPARE(page->audiobar->minimumWidth(), 240);
        auto *row = page->findChild<QHBoxLayout *>("horizontalLayout_4");
        QCOMPARE(row->indexOf(page->audiobar), row->count() - 1);
        QCOMPARE(row->indexOf(page->_palyBodyLabel), row->count() - 2);
        QVERIFY(row->itemAt(row->count() - 3)->spacerItem());
        QCOMPARE(page->SrtDubView->dub_panel()->audiobar(), page->audiobar);
        QCOMPARE(page->SrtDubView->dub_panel()->track_label(), page->_palyBodyLabel);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("vid");
        QTest::addColumn<QString>("message");
        for (const int tool : {int(Srt), int(Text)}) {
            const char *name = tool == Srt ? "subtitle" : "text";
            QTest::addRow("%s, empty vid", name) << tool << QString() << "数据不存在，错误码：db-00001";
            QTest::addRow("%s, unknown vid", name) << tool << "not-stored" << "数据不存在，错误码：db-00002";
        }
    }
    // A refused page says why and never loads anything into its editor.
    void refusals()
    {
        QFETCH(int, tool);
        QFETCH(QString, vid);
        QFETCH(QString, message);
        Session s;
        const Draft draft = storeDraft(s.tmp.path(), Tool(tool), s.tmp.filePath("talk.srt"));
        // Handed without the stored columns: a load would bring them.
        const auto page = makePage(Tool(tool), &s.main.window, {{"vid", draft.vid}, {"draftdir", draft.draftdir}});
        QVERIFY(!page->init_iteminfo(vid));
        QCOMPARE(s.sink.runs, 1);
        QCOMPARE(s.sink.content, message);
        QTest::qWait(450);
        QCOMPARE(s.sink.runs, 1);  // the subtitle editor would have said its file is missing
        QVERIFY(!page->SrtDubView->dub_record().contains("status"));
        QCOMPARE(page->item, QVariantMap({{"vid", draft.vid}, {"draftdir", draft.draftdir}}));
    }

    // A known draft answers at once; the editor gets the stored record 300 ms later.
    void loadsTheStoredRecordLater()
    {
        Session s;
        const QString srt = s.tmp.filePath("talk.srt");
        writeFile(srt, srtOf({"one", "two", "three"}));
        const Draft subtitle = storeDraft(s.tmp.path(), Srt, srt);
        SrtToDub page(&s.main.window, {{"vid", subtitle.vid}, {"draftdir", subtitle.draftdir}, {"flow_name", "srt_to_dub"}});
        QSignalSpy counts(&dubsBus, &SectionSignalBus::upsrtcount);
        QVERIFY(page.init_iteminfo(subtitle.vid));
        QCOMPARE(page.item, subtitle.record);
        QVERIFY(page.SrtDubView->segments().isEmpty());
        QTest::qWait(150);
        QVERIFY(page.SrtDubView->segments().isEmpty());
        QTRY_COMPARE(page.SrtDubView->segments().size(), 3);
        QCOMPARE(page.SrtDubView->dub_record(), subtitle.record);
        // The editor's row count goes out on the section bus unchanged.
        QTRY_COMPARE(counts.size(), 1);
        QCOMPARE(counts.first(), QList<QVariant>({subtitle.vid, 3}));

        const Draft text = storeDraft(s.tmp.path(), Text);
        TextToDub textPage(&s.main.window, text.record);
        QVERIFY(textPage.init_iteminfo(text.vid));
        auto *editor = static_cast<TextDubView *>(textPage.SrtDubView);
        QVERIFY(dubviewfixture::typedText(*editor)->toPlainText().isEmpty());
        QTRY_COMPARE(dubviewfixture::typedText(*editor)->toPlainText(), QStringLiteral("typed at creation"));
        QCOMPARE(s.sink.content, QString());
    }

    // The load is bound to the page: a page gone before it fires loads nothing.
    void noLoadAfterThePageIsGone()
    {
        Session s;
        const Draft draft = storeDraft(s.tmp.path(), Srt, s.tmp.filePath("missing.srt"));
        auto page = std::make_unique<SrtToDub>(&s.main.window, draft.record);
        QVERIFY(page->init_iteminfo(draft.vid));
        page.reset();
        QTest::qWait(450);
        QCOMPARE(s.sink.runs, 0);
    }

    void back_data()
    {
        QTest::addColumn<int>("tool");
        QTest::newRow("subtitle") << int(Srt);
        QTest::newRow("text") << int(Text);
    }
    // While the editor's job runs the page stays; idle, it asks the section to go home once.
    void back()
    {
        QFETCH(int, tool);
        Session s;
        const Draft draft = storeDraft(s.tmp.path(), Tool(tool), s.tmp.filePath("talk.srt"));
        const auto page = makePage(Tool(tool), &s.main.window, draft.record);
        QSignalSpy home(&dubsBus, &SectionSignalBus::opentohome);
        auto *back = page->findChild<kit::PushButton *>("header_back_button");
        page->SrtDubView->dub_panel()->dub_presenter().dub_run_started();
        back->click();
        QCOMPARE(home.size(), 0);
        QCOMPARE(s.main.toasts(kit::InfoBarIcon::WARNING), QStringList({"线程正在运行，请停止后再返回。"}));
        page->SrtDubView->dub_panel()->dub_presenter().dub_run_stopped();
        back->click();
        QCOMPARE(home.size(), 1);
    }

    // A row's span plays from its start and pauses at its end; a new span replaces the old one;
    // once paused, the bar plays on without a stop.
    void spanPlayback()
    {
        Session s;
        const Draft draft = storeDraft(s.tmp.path(), Srt, s.tmp.filePath("talk.srt"));
        SrtToDub page(&s.main.window, draft.record);
        auto *player = static_cast<testsupport::FakeMediaPlayer *>(page.audiobar->player);
        player->setSource(QUrl::fromLocalFile(s.tmp.filePath("other.wav")));

        emit page.SrtDubView->play_bus({{"start", "00:00:01,000"}, {"end", "00:00:02,500"}});
        QCOMPARE(player->requested, QList<int>({1000}));
        QVERIFY(player->playing);
        player->report(2000);
        QVERIFY(player->playing);

        emit page.SrtDubView->play_bus({{"start", "00:00:05,000"}, {"end", "00:00:06,000"}});
        QCOMPARE(player->requested.last(), 5000);
        player->report(5500);
        QVERIFY(player->playing);  // the first span's end no longer counts
        player->report(7000);      // past the end, as a drag of the slider lands
        QVERIFY(!player->playing);

        player->play();
        player->report(9000);
        QVERIFY(player->playing);

        // Without an end, or with an end before the start, the first report pauses.
        emit page.SrtDubView->play_bus({{"start", "00:00:03,000"}});
        QCOMPARE(player->requested.last(), 3000);
        player->report(3000);
        QVERIFY(!player->playing);
        emit page.SrtDubView->play_bus({{"start", "00:00:04,000"}, {"end", "00:00:01,000"}});
        player->report(4000);
        QVERIFY(!player->playing);
    }

    // A record without its folder makes no folder beside the program.
    void noDraftFolderMakesNoFolder()
    {
        Session s;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(s.tmp.path()));
        { SrtToDub page(&s.main.window, {{"vid", "x"}}); }
        QDir::setCurrent(before);
        QVERIFY(!QDir(s.tmp.path()).exists("success_cut"));
    }
};

QTEST_MAIN(TestDubPages)
#include "tst_dubpages.moc"
