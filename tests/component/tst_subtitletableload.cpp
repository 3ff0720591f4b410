#include "subtitletablefixture.h"
#include "support/heldread.h"
#include "widgets/emptyview.h"

#include <QSignalSpy>
#include <QStringDecoder>

using tablefixture::formPart;
using tablefixture::Table;

namespace {

QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

// "start|end|text|translation" per grid row.
QStringList gridRows(const Table &t)
{
    QStringList out;
    for (int r = 0; r < t.grid().rowCount(); ++r)
        out.append(QStringList{t.cell(r, 0), t.cell(r, 1), t.cell(r, 2), t.cell(r, 3)}.join(u'|'));
    return out;
}

const QByteArray kBilingual = tablefixture::srtText(3);

}  // namespace

class TestSubtitleTableLoad : public QObject {
    Q_OBJECT
private slots:
    void files_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("notice");

        const QString one = "00:00:01,000|00:00:02,500|你好世界|";
        const QByteArray srt = "1\n00:00:01,000 --> 00:00:02,500\n你好世界\n";
        QTest::newRow("upper-case srt") << "a.SRT" << srt << QStringList{one} << "共加载 1 条字幕" << "";
        QTest::newRow("gbk") << "g.srt" << gbk(QString::fromUtf8(srt)) << QStringList{one} << "共加载 1 条字幕，按 GBK 编码读取" << "";
        QTest::newRow("webvtt") << "b.Vtt"
                                << QByteArray("WEBVTT\n\nNOTE a note\n\n00:01.000 --> 00:02.500 align:start\n你好世界\n\n"
                                              "01:00:03.000 --> 01:00:04.000\nsecond\n")
                                << QStringList{one, "01:00:03,000|01:00:04,000|second|"} << "共加载 2 条字幕" << "";
        QTest::newRow("numbers out of order or missing")
            << "n.srt"
            << QByteArray("7\n00:00:01,000 --> 00:00:02,500\n你好世界\n\n00:00:03,000 --> 00:00:04,000\nsecond\n\n"
                          "2\n00:00:05,000 --> 00:00:06,000\n\n")
            << QStringList{one, "00:00:03,000|00:00:04,000|second|", "00:00:05,000|00:00:06,000||"} << "共加载 3 条字幕"
            << "";
        QTest::newRow("monolingual wrapped lines keep every line")
            << "m.srt"
            << QByteArray("1\n00:00:01,000 --> 00:00:02,500\nWe walked along the river for hours\n"
                          "and talked about the summer we had spent there\n")
            << QStringList{"00:00:01,000|00:00:02,500|We walked along the river for hours\nand talked about the summer we had spent there|"}
            << "共加载 1 条字幕" << "";
        QTest::newRow("bilingual source") << "bi.srt" << kBilingual
                                          << QStringList{"00:00:00,000|00:00:00,900|This is the English source text of line 0|这是第0行的中文翻译内容",
                                                         "00:00:01,000|00:00:01,900|This is the English source text of line 1|这是第1行的中文翻译内容",
                                                         "00:00:02,000|00:00:02,900|This is the English source text of line 2|这是第2行的中文翻译内容"}
                                          << "共加载 3 条字幕" << "";
        // A file without a cue of text is no subtitle file: said as the cards say it.
        QTest::newRow("prose is no subtitle file") << "p.srt" << QByteArray("just some words\nno cues here\n") << QStringList{}
                                                   << "" << "解析字幕文件失败：第 1 行应为时间行（如 00:00:01,000 --> 00:00:02,000）。";
        QTest::newRow("txt holding srt") << "c.txt" << srt << QStringList{} << "不支持的字幕文件格式" << "";
        QTest::newRow("empty txt is a read failure") << "e.txt" << QByteArray() << QStringList{} << ""
                                                     << "读取字幕文件失败，请检查文件是否异常。";
        QTest::newRow("utf-16 with its mark, no cue") << "u.srt" << QByteArray("\xFF\xFE" "1\0\n\0", 6) << QStringList{}
                                                      << "" << "解析字幕文件失败：第 2 行应为时间行（如 00:00:01,000 --> 00:00:02,000）。";
        QTest::newRow("a cue left out is said")
            << "d.srt" << QByteArray("1\n00:00:01,000 --> 00:00:02,500\n你好世界\n\n2\n00:00:1d,000 --> 00:00:04,000\nx\n")
            << QStringList{one} << "共加载 1 条字幕，1 段未加载（第 6 行起，开始时间无法识别）" << "";
    }
    void files()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(QString, toast);
        QFETCH(QString, notice);
        Table t;
        QSignalSpy count(t.table.get(), &SubtitleTable::upsrt_count);
        t.load(bytes, name);
        QCOMPARE(gridRows(t), rows);
        QCOMPARE(t.table->rows().size(), rows.size());
        QCOMPARE(t.takeToasts(), toast.isEmpty() ? QStringList() : QStringList{toast});
        QCOMPARE(t.sink.runs, notice.isEmpty() ? 0 : 1);
        QCOMPARE(t.sink.content, notice);
        const bool loaded = toast.startsWith(QStringLiteral("共加载"));
        QCOMPARE(count.size(), loaded ? 1 : 0);
        QCOMPARE(formPart<kit::CardWidget>(*t.table, "CardWidget_tables")->isHidden(), !loaded);
        QCOMPARE(t.emptyView().isHidden(), loaded);
        if (loaded) {
            QCOMPARE(count.first(), (QVariantList{QStringLiteral("vid-1"), int(rows.size())}));
        } else {
            QVERIFY(t.table->full_text().isEmpty());
            // The loading ends, and the empty view says why in its place.
            QVERIFY(t.emptyView().loading->isHidden());
            QCOMPARE(t.emptyView().desc->text(), notice.isEmpty() ? toast : notice);
        }
    }

    void rowListAndFullText()
    {
        Table t;
        t.load(kBilingual);
        const QList<srtrow::srt_row> &rows = t.table->rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].row, 1);
        QCOMPARE(rows[1].start, std::optional<QString>("00:00:01,000"));
        QCOMPARE(rows[1].translation, std::optional<QString>(QString::fromUtf8("这是第1行的中文翻译内容")));
        QVERIFY(!rows[1].has_dub_keys);
        QCOMPARE(t.table->full_text(), QStringLiteral("This is the English source text of line 0"
                                                  "This is the English source text of line 1"
                                                  "This is the English source text of line 2"));
        // Filling the grid saved nothing.
        QVERIFY(!QFile::exists(t.workingFile));
        QTRY_COMPARE(t.grid().currentRow(), 0);
    }

    // The full text is the rows' as last saved: emptying the grid and a file that cannot be read
    // leave it, also when the save before them moved rows (its text is joined only when read).
    void fullTextOutlivesAClearAndAFailedRead()
    {
        Table t;
        t.load(kBilingual);
        t.grid().removeRow(0);
        t.table->up_subcachepath();
        const QString saved = QStringLiteral("This is the English source text of line 1"
                                             "This is the English source text of line 2");
        t.table->_clear_tables();
        QCOMPARE(t.table->full_text(), saved);
        t.load(QByteArray(), QStringLiteral("e.txt"));
        QCOMPARE(t.sink.content, QStringLiteral("读取字幕文件失败，请检查文件是否异常。"));
        QCOMPARE(t.table->full_text(), saved);
        t.load(tablefixture::srtText(1));
        QCOMPARE(t.table->full_text(), QStringLiteral("This is the English source text of line 0"));
    }

    // A film's subtitles are read on a worker thread: the grid fills once the read has ended, and
    // a read the editor no longer wants (cleared meanwhile) fills nothing.
    void filmSizedFileIsReadOffTheInterfaceThread()
    {
        constexpr int cues = 20000;
        Table t;
        testsupport::HeldRead held;
        t.table->open_files(testsupport::writeFixture(t.dir.path(), QStringLiteral("film.srt"), testsupport::filmSrt(cues)),
                            QString(), false);
        t.table->init_data();
        // Held on its worker, the read leaves the editor live and its grid empty.
        QVERIFY(held.startedElsewhere());
        QVERIFY(subtitleload::reading(*t.table));
        QCOMPARE(t.grid().rowCount(), 0);
        held.letGo();
        QTRY_VERIFY_WITH_TIMEOUT(!subtitleload::reading(*t.table), 60000);
        QCOMPARE(t.grid().rowCount(), cues);
        QCOMPARE(t.table->rows().last().text, QStringLiteral("Line 20000 of a long film"));

        t.table->init_data();
        QVERIFY(held.startedElsewhere());
        QVERIFY(subtitleload::reading(*t.table));
        t.table->_clear_fuction();
        held.letGo();
        QTRY_VERIFY_WITH_TIMEOUT(!subtitleload::reading(*t.table), 60000);
        QCOMPARE(t.grid().rowCount(), 0);
        QVERIFY(t.table->rows().isEmpty());
    }

    void filmFillsInPieces_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::newRow("to its end") << false;
        QTest::newRow("cleared between pieces") << true;
    }

    // A film of more rows than one piece is filled between events: while the fill goes on the page
    // takes no input and its read is not over; then the grid holds every row. A clear between two
    // pieces stops the fill, and the page takes input again.
    void filmFillsInPieces()
    {
        QFETCH(bool, clear);
        const int cues = int(subtitleload::fill_piece_rows) * 2 + 10;
        Table t;
        t.table->open_files(testsupport::writeFixture(t.dir.path(), QStringLiteral("film.srt"), testsupport::filmSrt(cues)),
                            QString(), false);
        bool midway_reading = false;
        bool midway_enabled = true;
        connect(t.grid().model(), &QAbstractItemModel::rowsInserted, this, [&] {
            if (t.grid().rowCount() != int(subtitleload::fill_piece_rows) + 1)
                return;
            midway_reading = subtitleload::reading(*t.table);
            midway_enabled = t.table->isEnabled();
            if (clear)
                QMetaObject::invokeMethod(t.table.get(), [&t] { t.table->_clear_fuction(); }, Qt::QueuedConnection);
        });
        t.table->init_data();
        QTRY_VERIFY_WITH_TIMEOUT(!subtitleload::reading(*t.table), 60000);
        QVERIFY(midway_reading);
        QVERIFY(!midway_enabled);
        QVERIFY(t.table->isEnabled());
        QCOMPARE(t.grid().rowCount(), clear ? 0 : cues);
        QCOMPARE(t.table->rows().size(), clear ? 0 : cues);
    }

    void nothingWithoutSourcePath()
    {
        Table t;
        t.load(kBilingual);
        t.takeToasts();
        t.table->open_files(QString(), t.workingFile, true);
        t.table->init_data();
        QCOMPARE(t.grid().rowCount(), 3);
        QVERIFY(t.takeToasts().isEmpty());
    }

    // A later failure empties what an earlier load showed; the grid is never half filled.
    void failedLoadLeavesGridEmpty()
    {
        Table t;
        t.load(kBilingual);
        t.load(QByteArray("\xFF\xFE" "1\0", 4), QStringLiteral("broken.srt"));
        QCOMPARE(t.grid().rowCount(), 0);
        QVERIFY(t.table->rows().isEmpty());
    }

    // The working copy of a partly translated draft: an untranslated early row must not turn
    // the file monolingual and move translations into the source column.
    void partlyTranslatedWorkingCopy()
    {
        Table t;
        t.loadWorkingCopy(tablefixture::srtText(6, {0, 4}));
        QCOMPARE(t.grid().rowCount(), 6);
        for (int r = 0; r < 6; ++r) {
            QCOMPARE(t.cell(r, 2), QStringLiteral("This is the English source text of line %1").arg(r));
            QCOMPARE(t.cell(r, 3), r == 0 || r == 4 ? QString() : QStringLiteral("这是第%1行的中文翻译内容").arg(r));
        }
    }

    // A cue of two lines shows both: its row is made tall enough, a one-line row keeps its height.
    void multiLineCuesShowEveryLine()
    {
        Table t;
        t.load("1\n00:00:01,000 --> 00:00:02,500\nSubtitle number\ntwo.\n\n2\n00:00:03,000 --> 00:00:04,000\nOne line\n");
        QCOMPARE(t.cell(0, 2), QStringLiteral("Subtitle number\ntwo."));
        const int lineSpacing = t.grid().fontMetrics().lineSpacing();
        QVERIFY2(t.grid().rowHeight(0) >= 2 * lineSpacing, qPrintable(QString::number(t.grid().rowHeight(0))));
        QVERIFY(t.grid().rowHeight(0) > t.grid().rowHeight(1));
    }

    // At 1280x720 the rows in view hold all of their text after the load, after an edit (longer,
    // then shorter) and after a translation lands; none is cut.
    void rowsInViewHoldTheirText()
    {
        Table t;
        t.window.resize(1280, 720);
        t.table->resize(t.window.size());
        t.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        QByteArray srt;
        for (int i = 0; i < 60; ++i)
            srt += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%2,900\n这是第%1行很长的中文翻译，它会在表格里折成两行或者更多行才能显示完整的内容，不能被截断\n"
                                  "Line %1 runs on long enough to need a second line in a column of the grid,\nand then it ends here.\n\n")
                       .arg(i + 1)
                       .arg(i % 60, 2, 10, QLatin1Char('0'))
                       .toUtf8();
        t.load(srt);
        QCOMPARE(t.grid().rowCount(), 60);
        SubTableWidget &grid = t.grid();
        const auto inView = [&grid] {
            QList<int> rows;
            const int last = grid.rowAt(grid.viewport()->height() - 1);
            for (int row = grid.rowAt(0); row >= 0 && row <= (last < 0 ? grid.rowCount() - 1 : last); ++row)
                rows.append(row);
            return rows;
        };
        const auto allSized = [&] {
            for (const int row : inView()) {
                if (!grid.row_fitted(row))
                    return false;
            }
            return !inView().isEmpty();
        };
        const auto noneCut = [&](const char *when) {
            for (const int row : inView()) {
                for (const int column : {2, 3}) {
                    if (!grid.cut_cell_text(grid.model()->index(row, column)).isEmpty())
                        return QStringLiteral("%1: row %2 column %3 is cut").arg(QLatin1String(when)).arg(row).arg(column);
                }
            }
            return QString();
        };
        QTRY_VERIFY(allSized());
        QCOMPARE(noneCut("load"), QString());
        const int loaded = grid.rowHeight(0);

        grid.item(0, 2)->setText(QStringLiteral("A much longer line now, typed into the cell, that takes more room than it had,\n"
                                                "then a second line, and a third one\nhere."));
        QTRY_VERIFY(allSized());
        QVERIFY(grid.rowHeight(0) > loaded);
        QCOMPARE(noneCut("longer edit"), QString());
        grid.item(0, 2)->setText(QStringLiteral("Short\nand two lines"));
        QTRY_VERIFY(allSized());
        QCOMPARE(noneCut("shorter edit"), QString());

        t.table->_trans_row_item(2, QStringLiteral("落下的译文很长很长，长到一行放不下，需要折成好几行：") + QString(80, QChar(0x5b57)));
        QTRY_VERIFY(grid.row_fitted(2));
        QTRY_VERIFY(allSized());
        QCOMPARE(noneCut("translation"), QString());
    }

    // Lines typed into a cell come back as they were, not lost and not shifted into the other
    // column: the working copy keeps every line, its row list which column each belongs to.
    void multiLineCellsSurviveSaveAndReload()
    {
        Table t;
        t.load(kBilingual);
        t.setCell(0, 2, QStringLiteral("First line\nsecond line"));
        t.setCell(1, 3, QStringLiteral("译文一\n译文二"));
        t.setCell(2, 3, QString());
        t.setCell(2, 2, QStringLiteral("Untranslated\ntwo lines"));
        t.table->up_subcachepath();
        QTRY_VERIFY(t.workingBytes().contains("First line\r\nsecond line"));
        QTRY_VERIFY(t.listBytes().contains("Untranslated\\ntwo lines"));
        Table reopened;
        reopened.loadWorkingCopy(t.workingBytes(), t.listBytes());
        QCOMPARE(reopened.cell(0, 2), QStringLiteral("First line\nsecond line"));
        QCOMPARE(reopened.cell(0, 3), QString::fromUtf8("这是第0行的中文翻译内容"));
        QCOMPARE(reopened.cell(1, 2), QStringLiteral("This is the English source text of line 1"));
        QCOMPARE(reopened.cell(1, 3), QString::fromUtf8("译文一\n译文二"));
        QCOMPARE(reopened.cell(2, 2), QStringLiteral("Untranslated\ntwo lines"));
        QCOMPARE(reopened.cell(2, 3), QString());
        // The grid itself keeps what was typed.
        QCOMPARE(t.cell(0, 2), QStringLiteral("First line\nsecond line"));
    }
};

QTEST_MAIN(TestSubtitleTableLoad)
#include "tst_subtitletableload.moc"
