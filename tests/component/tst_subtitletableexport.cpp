/*
 * Checks what the subtitle table writes and cleans: exports by menu, the automatic save of the
 * working copy, removal of punctuation at the edges of a text, and clearing of translations. File
 * dialogs and message boxes are replaced by fakes that record the request and give a prepared
 * answer, so no test waits for a user. Written files are compared byte by byte, line ends
 * included. Cells are addressed by row and column, where column 2 holds the source and column 3
 * the translation. Edits made with the grid's signals blocked leave the row list behind, which
 * lets the tests prove that export and clearing bring it up to date.
 */
#include "utils/subtitle/edgepunctuation.h"
#include "subtitletablefixture.h"
#include "utils/messages/filedialogs.h"
#include "utils/settings/regsettings.h"

#include "kit/combobox.h"
#include "kit/dropdownbutton.h"
#include "kit/pushbutton.h"

#include <QMenu>

using tablefixture::formPart;
using tablefixture::Table;

namespace {

// Source and translation, both, one or none, with a time cell in short form and an empty one.
void fill(const Table &t)
{
    // With the signals blocked the page does not notice the new rows, so no automatic save starts
    // and the row list stays as it was until the export fills it.
    const QSignalBlocker quiet(t.grid());
    t.grid().add_data(QStringLiteral("00:00:01,000"), QStringLiteral("00:00:03,500"), QStringLiteral("S0"),
                      QStringLiteral("T0"));
    // The short start time and the empty end show how each format treats incomplete times, the
    // line break how it treats text of several lines.
    t.grid().add_data(QStringLiteral("00:00:05"), QString(), QStringLiteral("S1\nmore"));
    t.grid().add_data(QStringLiteral("00:00:07,000"), QStringLiteral("00:00:08,000"), QString(), QStringLiteral("T2"));
}

// A file that cannot be opened reads as empty, so the comparison in the caller fails and shows the
// difference.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Follows the order of the export menu: srt, vtt, txt. Any other text also gives 2.
int menuIndex(const QString &fmt) { return fmt == QLatin1String("srt") ? 0 : fmt == QLatin1String("vtt") ? 1 : 2; }

}  // namespace

// Tests that write go through the fixture's own directory, so the paths they expect are built from
// t.dir.
class TestSubtitleTableExport : public QObject {
    Q_OBJECT
private slots:
    // The layout column is an index into the layout box: 0 translation above, 1 source above, 2
    // translation only, 3 source only.
    void exportBytes_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QByteArray>("bytes");
        // Lines end in CRLF and a blank line parts the cues, with none after the last. In the
        // second cue the start is padded to 00:00:05,000 and the empty end becomes 00:00:00,000,
        // as srt needs full times.
        QTest::newRow("srt, translation above") << "srt" << 0
            << QByteArray("1\r\n00:00:01,000 --> 00:00:03,500\r\nT0\r\nS0\r\n\r\n"
                          "2\r\n00:00:05,000 --> 00:00:00,000\r\nS1\r\nmore\r\n\r\n"
                          "3\r\n00:00:07,000 --> 00:00:08,000\r\nT2\r\n");
        // Differs from srt in the header and in the dot before the milliseconds; the cue numbers
        // stay.
        QTest::newRow("vtt, source above") << "vtt" << 1
            << QByteArray("WEBVTT\r\n\r\n1\r\n00:00:01.000 --> 00:00:03.500\r\nS0\r\nT0\r\n\r\n"
                          "2\r\n00:00:05.000 --> 00:00:00.000\r\nS1\r\nmore\r\n\r\n"
                          "3\r\n00:00:07.000 --> 00:00:08.000\r\nT2\r\n");
        // The second row has no translation, so its source S1 is written instead of an empty cue.
        QTest::newRow("srt, translation only") << "srt" << 2
            << QByteArray("1\r\n00:00:01,000 --> 00:00:03,500\r\nT0\r\n\r\n"
                          "2\r\n00:00:05,000 --> 00:00:00,000\r\nS1\r\nmore\r\n\r\n"
                          "3\r\n00:00:07,000 --> 00:00:08,000\r\nT2\r\n");
        // The reverse case: the third row has no source, so T2 appears although only the source
        // was asked for.
        QTest::newRow("srt, source only") << "srt" << 3
            << QByteArray("1\r\n00:00:01,000 --> 00:00:03,500\r\nS0\r\n\r\n"
                          "2\r\n00:00:05,000 --> 00:00:00,000\r\nS1\r\nmore\r\n\r\n"
                          "3\r\n00:00:07,000 --> 00:00:08,000\r\nT2\r\n");
        // One line per row. Times are written as they stand in the cells, so the second row reads
        // [00:00:05 -> ], and the line break inside S1 turns into a space.
        QTest::newRow("txt, translation above") << "txt" << 0
            << QByteArray("[00:00:01,000 -> 00:00:03,500] T0 S0\r\n[00:00:05 -> ] S1 more\r\n"
                          "[00:00:07,000 -> 00:00:08,000] T2\r\n");
        // A row with only a translation shows it under every layout.
        QTest::newRow("txt, source only") << "txt" << 3
            << QByteArray("[00:00:01,000 -> 00:00:03,500] S0\r\n[00:00:05 -> ] S1 more\r\n"
                          "[00:00:07,000 -> 00:00:08,000] T2\r\n");
    }
    void exportBytes()
    {
        QFETCH(QString, fmt);
        QFETCH(int, layout);
        QFETCH(QByteArray, bytes);
        Table t;
        fill(t);
        formPart<kit::ComboBox>(*t.table, "ComboBox_2")->setCurrentIndex(layout);
        const QString layoutText = formPart<kit::ComboBox>(*t.table, "ComboBox_2")->currentText();
        // An extension that fits none of the formats, so the bytes can only follow from the chosen
        // menu entry.
        const QString target = t.dir.filePath(QStringLiteral("out.any"));
        seamfakes::AnsweringFileDialogs dialogs;
        dialogs.answer = {target};
        // Puts the fake in place until the end of the test. It is declared after the fake and so
        // is destroyed first, which means the fake is never gone while still installed.
        const ScopedFileDialogs scope(dialogs);
        // The whole export runs inside trigger(), because the fake dialog answers at once.
        formPart<kit::DropDownPushButton>(*t.table, "DropDownPushButton")->menu()->actions().at(menuIndex(fmt))->trigger();

        QCOMPARE(readAll(target), bytes);  // the menu's format, whatever the extension
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(dialogs.asked[0].caption, QStringLiteral("导出字幕文件"));
        // The suggested name is the record's name, the layout text and the format. With srt and
        // the first layout it ends in _movie_译文在上.srt.
        QCOMPARE(dialogs.asked[0].start,
                 t.dir.filePath(QStringLiteral("[www.veskai.com]_movie_") + layoutText + u'.' + fmt));
        QCOMPARE(dialogs.asked[0].filter, fmt.toUpper() + QStringLiteral(" Files (*.") + fmt + u')');
        QCOMPARE(t.takeToasts(), QStringList{QStringLiteral("文件已保存至:\n") + target});
        // The folder of the written file is remembered, not the file itself.
        QCOMPARE(*appglobal.last_path, t.dir.path());
        // The writer mirrors the grid in the row list and the full text.
        QCOMPARE(t.table->rows().size(), 3);
        // The row list keeps the short time from the cell; padding to 00:00:05,000 happens only in
        // the written text.
        QCOMPARE(t.table->rows()[1].start, std::optional<QString>("00:00:05"));
        QCOMPARE(t.table->rows()[1].text, QStringLiteral("S1\nmore"));
        QCOMPARE(t.table->rows()[2].translation, std::optional<QString>("T2"));
        // The sources are joined without a separator, and the third row adds nothing because its
        // source is empty.
        QCOMPARE(t.table->full_text(), QStringLiteral("S0S1\nmore"));
    }

    // Goes through the exports that write nothing or fail, in one page so that each step also
    // shows the previous one left no toast behind.
    void exportEdges()
    {
        // The name already ends in the layout text. The suggestion below still appends it, so it
        // appears twice.
        Table t({{QStringLiteral("file_name"), QStringLiteral("[www.veskai.com]_movie_译文在上")}});
        seamfakes::AnsweringFileDialogs dialogs;
        const ScopedFileDialogs scope(dialogs);

        t.table->_save_subtitle_file(QStringLiteral("srt"));
        QCOMPARE(t.takeToasts(), QStringList{QStringLiteral("没有可导出的字幕内容")});
        // An empty table is reported before the user is asked for a file name.
        QVERIFY(dialogs.asked.isEmpty());

        fill(t);
        // The fake has no answer yet, which stands for a closed dialog: no toast and no message
        // box.
        t.table->_save_subtitle_file(QStringLiteral("srt"));  // cancelled
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(QFileInfo(dialogs.asked[0].start).fileName(), QStringLiteral("[www.veskai.com]_movie_译文在上_译文在上.srt"));
        QVERIFY(t.takeToasts().isEmpty());
        QCOMPARE(t.sink.runs, 0);

        // The folder does not exist, so opening the file for writing fails and the error goes to a
        // message box.
        dialogs.answer = {t.dir.filePath(QStringLiteral("missing/folder/out.srt"))};
        t.table->_save_subtitle_file(QStringLiteral("srt"));
        QCOMPARE(t.sink.runs, 1);
        QCOMPARE(t.sink.title, QStringLiteral("导出失败"));
        QVERIFY(!t.sink.content.isEmpty());
        QVERIFY(t.takeToasts().isEmpty());  // no "saved" after a failed write

        // The next save dialog starts in the folder of the last export, also after a restart.
        const QString elsewhere = t.dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        dialogs.answer = {elsewhere + QStringLiteral("/out.srt")};
        t.table->_save_subtitle_file(QStringLiteral("srt"));
        QCOMPARE(RegWindowSettings.getValue(QStringLiteral("last_path")).toString(), elsewhere);
        // Without an answer the next dialog is cancelled, but the fake still records the folder it
        // was to start in.
        dialogs.answer.clear();
        t.table->_save_subtitle_file(QStringLiteral("vtt"));
        QCOMPARE(QFileInfo(dialogs.asked.last().start).path(), elsewhere);
    }

    // Success is announced in batch mode only, since a stream saves again and again; a failure is
    // announced in both modes.
    void autosave_data()
    {
        QTest::addColumn<bool>("stream");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("batch mode, written") << false << true << QStringList{"更新已保存"};
        QTest::newRow("stream mode, written") << true << true << QStringList{};
        QTest::newRow("batch mode, failed") << false << false << QStringList{"自动保存失败"};
        QTest::newRow("stream mode, failed") << true << false << QStringList{"自动保存失败"};
    }
    void autosave()
    {
        QFETCH(bool, stream);
        QFETCH(bool, writable);
        QFETCH(QStringList, toasts);
        Table t;
        t.load(tablefixture::srtText(2));
        t.takeToasts();
        t.table->translation_panel()->CheckBox_5->setChecked(stream);
        // Points the working file into a folder that does not exist, so every save fails while the
        // loaded rows stay usable.
        if (!writable)
            t.table->open_files(t.dir.filePath(QStringLiteral("source.srt")),
                                t.dir.filePath(QStringLiteral("gone/trans_srt.srt")), false);
        // Prepares a row without a translation. The edit on the next line causes the save, which
        // writes the whole table and not just the changed cell.
        t.setCell(1, 3, QString());
        t.grid().item(0, 3)->setText(QStringLiteral("用户的修改"));  // an edit with the signals on
        // Reads the bars without removing them, so the check can be polled. A bar with a title
        // counts by its title, one without by its content.
        const auto shown = [&t] {
            QStringList out;
            for (kit::InfoBar *bar : t.window.findChildren<kit::InfoBar *>())
                out.append(bar->title().isEmpty() ? bar->content() : bar->title());
            return out;
        };
        // In stream mode the expected toast list is empty and would match at once. Waiting for the
        // file first makes sure the save has taken place.
        if (writable)
            QTRY_VERIFY(t.workingBytes().contains("用户的修改"));
        QTRY_COMPARE(shown(), toasts);
        if (!writable)
            return;
        // The working copy has the translation above the source, and the row without a translation
        // holds its source alone.
        QCOMPARE(t.workingBytes(), QByteArray("1\r\n00:00:00,000 --> 00:00:00,900\r\n用户的修改\r\n"
                                              "This is the English source text of line 0\r\n\r\n"
                                              "2\r\n00:00:01,000 --> 00:00:01,900\r\n"
                                              "This is the English source text of line 1\r\n"));
    }

    // Two reasons for a save to write nothing: without a target path it ends silently, with a path
    // but no rows it tells the user.
    void autosaveWithoutTarget()
    {
        Table t;
        t.load(tablefixture::srtText(2));
        t.takeToasts();
        t.table->translation_panel()->CheckBox_5->setChecked(false);
        t.table->open_files(t.dir.filePath(QStringLiteral("source.srt")), QString(), false);
        t.table->up_subcachepath();
        QVERIFY(t.takeToasts().isEmpty());
        t.table->open_files(t.dir.filePath(QStringLiteral("source.srt")), t.workingFile, false);
        t.table->_clear_tables();
        t.table->up_subcachepath();
        QCOMPARE(t.takeToasts(), QStringList{QStringLiteral("没有可导出的字幕内容")});
    }

    // Marks are taken off both ends until the first character that is not in the configured set;
    // whatever lies further inside stays.
    void edgePunctuation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("inner comma stays") << "你好，世界！" << "你好，世界";
        QTest::newRow("ascii") << "Hello, world." << "Hello, world";
        QTest::newRow("curly quotes") << "“引用”" << "引用";
        // Both ends lose a mark here: the quote in front and the colon behind.
        QTest::newRow("ascii quote and colon") << "\"Note:" << "Note";
        QTest::newRow("enumeration comma and question") << "、为什么？" << "为什么";
        QTest::newRow("ellipsis kept") << "等等…" << "等等…";
        // The space at the end shields the full stop from removal and is then dropped itself, so
        // the result is End. and not End.
        QTest::newRow("mark before a space kept") << "End. " << "End.";
        // A text made only of marks becomes empty.
        QTest::newRow("only marks") << "。！？" << "";
        QTest::newRow("brackets and apostrophes kept") << "(it's)" << "(it's)";
    }
    void edgePunctuation()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QCOMPARE(edgepunctuation::strip(text, appglobal.clear_rstrip), cleaned);
    }

    // Each row gives both texts expected after the menu entry was used. Entry 1 must leave the
    // translation with its quotes, entry 2 the source with its full stop.
    void removePunctuationByColumn_data()
    {
        QTest::addColumn<int>("menuItem");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        QTest::newRow("全部") << 0 << "Hello, world" << "你好，世界";
        QTest::newRow("原文") << 1 << "Hello, world" << "“你好，世界！”";
        QTest::newRow("译文") << 2 << "Hello, world." << "你好，世界";
    }
    void removePunctuationByColumn()
    {
        QFETCH(int, menuItem);
        QFETCH(QString, source);
        QFETCH(QString, translation);
        Table t;
        t.load(tablefixture::srtText(2));
        t.takeToasts();
        t.setCell(0, 2, QStringLiteral("Hello, world."));
        t.setCell(0, 3, QStringLiteral("“你好，世界！”"));
        // An empty cell must pass through the cleaning unchanged.
        t.setCell(1, 3, QString());
        // Batch mode, because only there does a successful save show the toast that is counted
        // below.
        t.table->translation_panel()->CheckBox_5->setChecked(false);
        formPart<kit::DropDownPushButton>(*t.table, "DropDownPushButton_2")->menu()->actions().at(menuItem)->trigger();
        QCOMPARE(t.cell(0, 2), source);
        QCOMPARE(t.cell(0, 3), translation);
        QCOMPARE(t.cell(1, 3), QString());
        // The save comes after the menu action has returned, so the first bar is waited for before
        // the toasts are collected.
        QTRY_VERIFY(!t.window.findChildren<kit::InfoBar *>().isEmpty());
        QCOMPARE(t.takeToasts(), QStringList{QStringLiteral("更新已保存")});  // saved once
        // The cleaned texts must stand next to each other in the file, translation first, which
        // ties both columns to the same cue.
        QVERIFY(t.workingBytes().contains(translation.toUtf8() + "\r\n" + source.toUtf8() + "\r\n"));
        QCOMPARE(t.table->rows()[0].text, source);
    }

    // Clearing asks first. The test declines, then confirms, and at last tries it on an empty
    // table.
    void clearTranslations()
    {
        Table t;
        t.loadWorkingCopy(tablefixture::srtText(3));
        t.takeToasts();
        // Once removed, the file can only come back through the save that follows the clearing.
        QFile::remove(t.workingFile);
        t.table->translation_panel()->PrimaryPushButton_2->setText(QStringLiteral("继续翻译"));
        // Answer 0 declines the question, so the cells must keep their translations; answer 1
        // confirms it further down.
        t.sink.answer = 0;
        QTest::mouseClick(t.table->translation_panel()->PushButton_16, Qt::LeftButton);
        QCOMPARE(t.sink.content, QStringLiteral("确定要清空所有译文吗？"));
        QCOMPARE(t.cell(0, 3), QString::fromUtf8("这是第0行的中文翻译内容"));

        t.sink.answer = 1;
        {
            // A row list shorter than the grid.
            const QSignalBlocker quiet(t.grid());
            // Adds a fourth row behind the page's back: the grid now has 4 rows and the row list
            // 3. Clearing by the length of the list would miss this one.
            t.grid().add_data(QStringLiteral("00:00:03,000"), QStringLiteral("00:00:03,900"), QStringLiteral("extra"),
                              QStringLiteral("额外"));
        }
        QTest::mouseClick(t.table->translation_panel()->PushButton_16, Qt::LeftButton);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(t.cell(r, 3), QString());
        // The row list follows the grid again for the save.
        QCOMPARE(t.table->rows().size(), 4);
        // The translation is present but empty, which differs from an unset optional.
        QCOMPARE(t.table->rows()[3].translation, std::optional<QString>(QString()));
        QCOMPARE(t.table->translation_panel()->PrimaryPushButton_2->text(), QStringLiteral("开始翻译"));
        // Only the first toast is compared, as the save may add its own.
        QCOMPARE(t.takeToasts().first(), QStringLiteral("已成功清空所有译文"));
        // The working copy keeps the rows, without their translations.
        QTRY_VERIFY(QFile::exists(t.workingFile));
        QVERIFY(!t.workingBytes().contains("中文翻译"));
        QVERIFY(t.workingBytes().contains("English source text of line 2"));
        t.takeToasts();

        t.table->_clear_tables();
        // Called as a slot, since an empty table gets a toast and no question to answer.
        t.table->translation_panel()->on_clear_translate();
        QCOMPARE(t.takeToasts(), (QStringList{"当前表格没有内容可清空"}));
        t.table->_on_clear_fuhao(QStringLiteral("all"));
        QCOMPARE(t.takeToasts(), QStringList{QStringLiteral("没有字幕内容")});
    }
};

// Gives this test its own main with a QApplication, which the widgets need.
QTEST_MAIN(TestSubtitleTableExport)
#include "tst_subtitletableexport.moc"
