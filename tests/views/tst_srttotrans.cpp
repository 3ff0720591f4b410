// The subtitle translation page: a translation of a stored draft through the chat test server,
// with the glossary the draft restored, the back button during the run, and reopening; a file it
// exported source above opened again in its columns.
#include "views/subtitlepagefixture.h"

#include "bus/subtitlesbus.h"
#include "component/steps/subtitleload.h"
#include "component/steps/subtitlereread.h"
#include "component/tables/subtablewidget.h"
#include "config/language.h"
#include "support/savewait.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "utils/database/db_taskfields.h"
#include "utils/messages/filedialogs.h"
#include "utils/records/draftfiles.h"
#include "views/home/llmconfig.h"
#include "server/steps/subtitlesavestep.h"
#include "views/subtitles/srttotrans.h"
#include "views/subtitles/transsubtitletable.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/dropdownbutton.h"
#include "kit/infobar.h"
#include "kit/pushbutton.h"

#include <QMenu>
#include <QSignalSpy>

using namespace pagefixture;
using asrviewfixture::readFile;
using asrviewfixture::srtOf;
using asrviewfixture::writeFile;
using testsupport::ChatServer;

namespace {

QString translated(const QStringList &sources, const QStringList &translations)
{
    ojson::Value list = ojson::Value::array();
    for (int r = 0; r < sources.size(); ++r)
        list.append(ojson::Value::object({{"row", r}, {"text", sources[r]}, {"translation", translations[r]}}));
    return QString::fromUtf8(ojson::dumps(ojson::Value::object({{"result", list}}), false));
}

}  // namespace

class TestSrtToTrans : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { appglobal.llmconfig = builtin_llmconfig(true); }

    // The glossary chosen when the draft was last open goes into the prompt of the first run.
    void translatesWithTheRestoredGlossary()
    {
        PageSession s;
        ChatService chat;
        RegWindowSettings.removeValue(QString::fromLatin1(settingkeys::trans_prompt));
        appglobal.shuyukulist = {QVariantMap{{"title", "无"}, {"content", ""}},
                                 QVariantMap{{"title", "黑客帝国"}, {"content", "Neo=尼奥\nMatrix=矩阵"}}};
        const QString source = s.tmp.filePath(QStringLiteral("movie.srt"));
        writeFile(source, srtOf({"Neo, wake up.", "The Matrix has you."}));
        const int chinese = int(language_data.langTitleList.indexOf(QStringLiteral("中文(简体)")));
        QVERIFY(chinese > 0);
        const Draft draft = storeDraft(s.tmp.path(), QStringLiteral("srt_to_trans"), QStringLiteral("字幕翻译"),
                                       {{"file_path", source}}, {.selectid = chinese, .selectid1 = 1});
        auto page = open<SrtToTrans>(s.main, draft);
        TransSubtitleTable &table = *page->SubtitleTable;
        QTRY_COMPARE_WITH_TIMEOUT(table.grid()->rowCount(), 2, 3000);
        table.translation_panel()->CheckBox_5->setChecked(false);
        chat.server.enqueue(QStringLiteral("/chat/completions"),
                            ChatServer::chatAnswer(translated({"Neo, wake up.", "The Matrix has you."},
                                                              {"尼奥，醒醒。", "矩阵控制了你。"})));
        QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
        QSignalSpy home(&subtitlesBus, &SectionSignalBus::opentohome);
        const testsupport::SaveMark translationsSaved(*table.findChild<SubtitleSaveStep *>());
        table.translation_panel()->PrimaryPushButton_2->click();
        QVERIFY(table.busy());
        page->on_backhome();
        QCOMPARE(home.size(), 0);
        QCOMPARE(s.main.toasts(kit::InfoBarIcon::WARNING).last(), QStringLiteral("翻译线程正在运行，请停止后再返回。"));
        QTRY_VERIFY_WITH_TIMEOUT(!table.busy(), 20000);

        QCOMPARE(chat.server.requests().size(), 1);
        QVERIFY2(chat.systemPrompt(0).contains(QStringLiteral("Neo=尼奥")), qPrintable(chat.systemPrompt(0)));
        QCOMPARE(table.grid()->item(1, 3)->text(), QStringLiteral("矩阵控制了你。"));
        QCOMPARE(stored.last(), (QVariantList{draft.vid, "status", 1}));
        const QString working = QDir(draft.draftdir).filePath(draftfiles::trans_srt);
        QVERIFY(translationsSaved.landed());
        QVERIFY(readFile(working).contains(QStringLiteral("矩阵控制了你。\r\nThe Matrix has you.").toUtf8()));
        page->on_backhome();
        QCOMPARE(home.size(), 1);

        s.main.clearToasts();
        testsupport::saveThemedScreenshots(*page, QStringLiteral("srttotrans"));

        // Reopened, the draft shows its translations and its choices as they were left.
        page.reset();
        const auto again = open<SrtToTrans>(s.main, draft);
        TransSubtitleTable &reopened = *again->SubtitleTable;
        QTRY_COMPARE_WITH_TIMEOUT(reopened.grid()->rowCount(), 2, 3000);
        QCOMPARE(reopened.grid()->item(0, 3)->text(), QStringLiteral("尼奥，醒醒。"));
        QCOMPARE(reopened.grid()->item(0, 2)->text(), QStringLiteral("Neo, wake up."));
        QCOMPARE(reopened.translation_panel()->ComboBox_9->currentIndex(), chinese);
        QCOMPARE(reopened.translation_panel()->ComboBox_12->currentText(), QStringLiteral("黑客帝国"));
        appglobal.shuyukulist.clear();
    }

    // Exported "原文在上", the file holds no mark of its order: opened in a draft whose target
    // language is Chinese, the Chinese lines are the translation again, and the row left
    // untranslated keeps its source.
    void sourceAboveExportOpensInItsColumns()
    {
        PageSession s;
        const QString source = s.tmp.filePath(QStringLiteral("bilingual.srt"));
        const QStringList english{"Neo, wake up, the Matrix has you.", "Follow the white rabbit.", "Knock, knock, Neo."};
        const QStringList chinese{"尼奥，醒醒吧，矩阵已经控制了你。", "跟着那只白色的兔子走。", ""};
        writeFile(source, srtOf({chinese[0] + "\n" + english[0], chinese[1] + "\n" + english[1], english[2]}));
        const int target = int(language_data.langTitleList.indexOf(QStringLiteral("中文(简体)")));
        QVERIFY(target > 0);
        const auto draftOf = [&](const QString &file) {
            return storeDraft(s.tmp.path(), QStringLiteral("srt_to_trans"), QStringLiteral("字幕翻译"), {{"file_path", file}},
                              {.selectid = target, .selectid1 = 1});
        };
        const auto columns = [](TransSubtitleTable &table) {
            QStringList out;
            for (int r = 0; r < table.grid()->rowCount(); ++r)
                out << table.grid()->item(r, 2)->text() + u'|' + table.grid()->item(r, 3)->text();
            return out;
        };
        QStringList expected;
        for (int r = 0; r < english.size(); ++r)
            expected << english[r] + u'|' + chinese[r];

        auto page = open<SrtToTrans>(s.main, draftOf(source));
        TransSubtitleTable &table = *page->SubtitleTable;
        QTRY_COMPARE_WITH_TIMEOUT(table.grid()->rowCount(), 3, 3000);
        QCOMPARE(columns(table), expected);
        table.findChild<kit::ComboBox *>(QStringLiteral("ComboBox_2"))->setCurrentText(QStringLiteral("原文在上"));
        const QString exported = s.tmp.filePath(QStringLiteral("exported.srt"));
        seamfakes::AnsweringFileDialogs dialogs;
        dialogs.answer = {exported};
        {
            const ScopedFileDialogs scope(dialogs);
            table.findChild<kit::DropDownPushButton *>(QStringLiteral("DropDownPushButton"))->menu()->actions().at(0)->trigger();  // SRT
        }
        QVERIFY(readFile(exported).contains((english[0] + "\r\n" + chinese[0]).toUtf8()));
        page.reset();

        const auto again = open<SrtToTrans>(s.main, draftOf(exported));
        TransSubtitleTable &reopened = *again->SubtitleTable;
        QTRY_COMPARE_WITH_TIMEOUT(reopened.grid()->rowCount(), 3, 3000);
        QCOMPARE(reopened.translation_panel()->ComboBox_9->currentIndex(), target);
        QCOMPARE(columns(reopened), expected);
        s.main.clearToasts();
        testsupport::saveThemedScreenshots(*again, QStringLiteral("srttotrans-source-above"));
    }

    // A file written source above, opened before a target language was chosen, reads by place:
    // the English lines stand as the translation. Choosing Chinese reads the file again while
    // nothing is edited; after an edit, a new reading is asked first, and a "no" keeps the rows.
    void targetChosenReadsTheFileAgain()
    {
        PageSession s;
        const QString source = s.tmp.filePath(QStringLiteral("source-above.srt"));
        const QStringList english{"Neo, wake up, the Matrix has you.", "Follow the white rabbit."};
        const QStringList chinese{"尼奥，醒醒吧，矩阵已经控制了你。", "跟着那只白色的兔子走。"};
        writeFile(source, srtOf({english[0] + "\n" + chinese[0], english[1] + "\n" + chinese[1]}));
        const int zh = int(language_data.langTitleList.indexOf(QStringLiteral("中文(简体)")));
        const int en = int(language_data.langTitleList.indexOf(QStringLiteral("英语")));
        const Draft draft = storeDraft(s.tmp.path(), QStringLiteral("srt_to_trans"), QStringLiteral("字幕翻译"),
                                       {{"file_path", source}}, {.selectid = 0, .selectid1 = 1});
        const auto columns = [](TransSubtitleTable &table) {
            QStringList out;
            for (int r = 0; r < table.grid()->rowCount(); ++r)
                out << table.grid()->item(r, 2)->text() + u'|' + table.grid()->item(r, 3)->text();
            return out;
        };
        const QStringList sourceFirst{english[0] + u'|' + chinese[0], english[1] + u'|' + chinese[1]};
        const QStringList byPlace{chinese[0] + u'|' + english[0], chinese[1] + u'|' + english[1]};

        auto page = open<SrtToTrans>(s.main, draft);
        TransSubtitleTable &table = *page->SubtitleTable;
        QTRY_COMPARE_WITH_TIMEOUT(table.grid()->rowCount(), 2, 3000);
        QCOMPARE(columns(table), byPlace);
        testsupport::saveThemedScreenshots(*page, QStringLiteral("srttotrans-before-target"));

        table.translation_panel()->ComboBox_9->setCurrentIndex(zh);
        QTRY_COMPARE_WITH_TIMEOUT(columns(table), sourceFirst, 5000);
        QCOMPARE(s.sink.runs, 0);  // nothing was edited: no question
        s.main.clearToasts();
        testsupport::saveThemedScreenshots(*page, QStringLiteral("srttotrans-after-target"));

        // Edited, then a target that reads the file otherwise: asked, and "no" keeps the edit and
        // the target the rows were read by, shown and stored for the next opening.
        table.grid()->item(0, 3)->setText(QStringLiteral("尼奥，醒醒。"));
        s.sink.answer = 0;
        QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
        table.translation_panel()->ComboBox_9->setCurrentIndex(en);
        QTRY_COMPARE_WITH_TIMEOUT(s.sink.runs, 1, 5000);
        QCOMPARE(s.sink.content, subtitlereread::question);
        QCOMPARE(s.sink.yes, subtitlereread::confirm_text);
        QVERIFY(!subtitleload::reading(table));
        QCOMPARE(table.grid()->item(0, 3)->text(), QStringLiteral("尼奥，醒醒。"));
        QCOMPARE(table.translation_panel()->ComboBox_9->currentIndex(), zh);
        QCOMPARE(stored.last(), (QVariantList{draft.vid, db_taskfields::subtitles::target_language, zh}));
        // Back to the target the rows were read by: nothing to read again, nothing asked.
        table.translation_panel()->ComboBox_9->setCurrentIndex(zh);
        QTRY_VERIFY_WITH_TIMEOUT(!subtitleload::reading(table), 5000);
        QCOMPARE(s.sink.runs, 1);
        // "Yes" reads it again, and the working copy with the edit goes with the earlier reading.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QDir(draft.draftdir).filePath(draftfiles::trans_srt)), 5000);
        s.sink.answer = 1;
        table.translation_panel()->ComboBox_9->setCurrentIndex(en);
        QTRY_COMPARE_WITH_TIMEOUT(s.sink.runs, 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(columns(table), byPlace, 5000);
        QVERIFY(!QFileInfo::exists(QDir(draft.draftdir).filePath(draftfiles::trans_srt)));
    }
};

QTEST_MAIN(TestSrtToTrans)
#include "tst_srttotrans.moc"
