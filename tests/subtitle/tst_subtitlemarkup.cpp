// Cue markup as the formats define it, checked against ffmpeg: text that only looks like a tag
// stays text in the WebVTT export, its reading back and the burn-in; font colours burn in as
// ffmpeg's SRT conversion colours them; a row with one text shows it in every layout.
#include "formats/asstext.h"
#include "formats/cuemarkup.h"
#include "formats/srtexport.h"
#include "formats/srttags.h"
#include "support/subtitlecorpus.h"
#include "support/subtitlefixtures.h"
#include "utils/subtitle/subtitlefiles.h"
#include "utils/subtitle/videoviewrows.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What ffmpeg makes of a subtitle file in `format` ("srt", "ass").
QString ffmpegConverted(const QString &path, const QString &format)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-v", "error", "-i", path, "-f", format, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each "Dialogue:" line, in order.
QStringList dialogueTexts(const QString &ass)
{
    QStringList out;
    for (const QString &line : ass.split(u'\n')) {
        if (!line.startsWith(QLatin1String("Dialogue:")))
            continue;
        out.append(line.section(u',', 9).trimmed());
    }
    return out;
}

// An event's text as libass shows it: override blocks out, escaped braces and the writer's
// backslash separator back to what was typed.
QString shownByRenderer(QString event)
{
    static const QRegularExpression overrides(QStringLiteral(R"((?<!\\)\{[^}]*\})"));
    event.remove(overrides);
    return event.replace(QStringLiteral("\\{"), QStringLiteral("{"))
        .replace(QStringLiteral("\\}"), QStringLiteral("}"))
        .replace(QStringLiteral("\\\u2060"), QStringLiteral("\\"));
}

// The cue blocks of a written SRT or WebVTT file (the header left out): a blank line inside a cue
// would split it in two.
QStringList blocks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList out = text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    if (!out.isEmpty() && out.first().startsWith(QLatin1String("WEBVTT")))
        out.removeFirst();
    return out;
}

QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Rows of a TV-style file with markup the writers must not spill: a line of markup alone, position
// codes (alone on a line too), other override blocks, WebVTT voices and classes, a blank line.
QList<srtrow::srt_row> markupRows()
{
    const QStringList cells[][2] = {
        {{"<font color=\"#ffff00\">Hello there", "</font>"}, {"你好"}},
        {{"{\\an8}Top of the screen"}, {"屏幕顶部"}},
        {{"{\\an8}", "Alone above"}, {"单独一行", "</i>"}},
        {{"<v Bob>Voice line</v>"}, {"<c.yellow>声音</c>"}},
        {{"{\\b1}Bold{\\b0} words {\\pos(10,10)}here"}, {"{\\fs80}大字"}},
        {{"First", "", "Second"}, {"第一", " ", "第二"}},
    };
    QList<srtrow::srt_row> rows;
    int i = 0;
    for (const auto &[source, translation] : cells) {
        rows << testsupport::subtitleRow(i, QStringLiteral("00:00:%1,000").arg(2 * i + 1, 2, 10, QLatin1Char('0')),
                                          QStringLiteral("00:00:%1,500").arg(2 * i + 1, 2, 10, QLatin1Char('0')),
                                          source.join(u'\n'), translation.join(u'\n'));
        ++i;
    }
    return rows;
}

// The words of a text, markup of every kind left out.
QStringList wordsOf(const QString &text)
{
    static const QRegularExpression markup(QStringLiteral(R"(<[^>]*>|\{\\[^}]*\})"));
    return QString(text).remove(markup).split(QRegularExpression(QStringLiteral(R"(\s+)")), Qt::SkipEmptyParts);
}

// The colour of the first {\c&H...&} override, as 0xBBGGRR; -1 for none.
qint64 firstColour(const QString &event)
{
    static const QRegularExpression colour(QStringLiteral(R"(\{\\c&H([0-9A-Fa-f]+)&\})"));
    const QRegularExpressionMatch m = colour.match(event);
    return m.hasMatch() ? m.captured(1).toLongLong(nullptr, 16) : -1;
}

}  // namespace

class TestSubtitleMarkup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void looksLikeMarkup_data();
    void looksLikeMarkup();
    void webVttMarkupKept();
    void fontColoursAsFfmpeg();
    void oneTextInEveryLayout_data();
    void oneTextInEveryLayout();
    void writtenCuesReadBackWhole_data();
    void writtenCuesReadBackWhole();
    void positionCodePlacesTheCue();
    void corpusMarkupReadsBackWhole_data();
    void corpusMarkupReadsBackWhole();

private:
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }
    QTemporaryDir m_dir;
};

void TestSubtitleMarkup::looksLikeMarkup_data()
{
    QTest::addColumn<QString>("cell");   // a row's text as the editors hold it
    QTest::addColumn<QString>("shown");  // what a viewer and the burn-in show
    QTest::newRow("decoded entities") << "This is the <fourth> &subtitle." << "This is the <fourth> &subtitle.";
    QTest::newRow("b with words after it") << "a<b & c>d" << "a<b & c>d";
    QTest::newRow("comparisons and hearts") << "a < b, <3, x>y" << "a < b, <3, x>y";
    QTest::newRow("tags the formats do not have") << "<p>x</p> <br> <1> <fonts> <span class=\"a\">y</span>"
                                                  << "<p>x</p> <br> <1> <fonts> <span class=\"a\">y</span>";
    QTest::newRow("styling markup") << "<i>it</i> <b>bold</b> <u>u</u>" << "it bold u";
    QTest::newRow("markup beside text") << "<i>1 < 2</i> <fourth>" << "1 < 2 <fourth>";
}

void TestSubtitleMarkup::looksLikeMarkup()
{
    QFETCH(QString, cell);
    QFETCH(QString, shown);
    const QList<srtrow::srt_row> rows{testsupport::subtitleRow(0, "00:00:01,000", "00:00:02,000", cell, "")};
    // The overlay over the player and the burn-in show the same text.
    QCOMPARE(srttags::plain(cell), shown);
    const QString event = dialogueTexts(asstext::rows_to_ass_events(rows, 3).events).value(0);
    QCOMPARE(shownByRenderer(event), shown);

    // Written to WebVTT: the editors read the cell back, and so does ffmpeg.
    const QString vtt = m_dir.filePath(QStringLiteral("%1.vtt").arg(QTest::currentDataTag()));
    QVERIFY(subtitlefiles::export_subtitle_file(rows, vtt, "vtt").ok());
    const subtitlefiles::LoadResult back = subtitlefiles::load_subtitle_file(vtt);
    QVERIFY(back.ok());
    QCOMPARE(back.rows.value(0).text, cell);
    const QStringList ffmpegEvents = dialogueTexts(ffmpegConverted(vtt, "ass"));
    QCOMPARE(ffmpegEvents.size(), 1);
    QCOMPARE(shownByRenderer(ffmpegEvents[0]), shown);
}

void TestSubtitleMarkup::webVttMarkupKept()
{
    // WebVTT's own markup stays markup in its export, in lower case; SRT's font and strike-out,
    // which WebVTT lacks, are left out.
    const QString cell = "<C.yellow>c</C> <v Bob>hi</v> <lang en>l</lang> <ruby>r<rt>t</rt></ruby> <00:00:01.500>x "
                         "<font color=\"red\">f</font> <s>s</s>";
    const QString vtt = srtexport::build({testsupport::subtitleRow(0, "00:00:01,000", "00:00:02,000", cell, "")}, "vtt", QString());
    QVERIFY2(vtt.contains("<c.yellow>c</c> <v Bob>hi</v> <lang en>l</lang> <ruby>r<rt>t</rt></ruby> <00:00:01.500>x f s"),
             qPrintable(vtt));
    QCOMPARE(srttags::plain(cell), QString("c hi l rt x f s"));
    QCOMPARE(asstext::ass_styled(QStringLiteral("<s>gone</s>")), QString("{\\s1}gone{\\s0}{\\r}"));
}

void TestSubtitleMarkup::fontColoursAsFfmpeg()
{
    // Every colour name of ffmpeg's colour syntax, names it lacks, and the number forms.
    const QStringList names{
        "AliceBlue", "AntiqueWhite", "Aqua", "Aquamarine", "Azure", "Beige", "Bisque", "Black", "BlanchedAlmond", "Blue",
        "BlueViolet", "Brown", "BurlyWood", "CadetBlue", "Chartreuse", "Chocolate", "Coral", "CornflowerBlue",
        "Cornsilk", "Crimson", "Cyan", "DarkBlue", "DarkCyan", "DarkGoldenRod", "DarkGray", "DarkGreen", "DarkKhaki",
        "DarkMagenta", "DarkOliveGreen", "Darkorange", "DarkOrchid", "DarkRed", "DarkSalmon", "DarkSeaGreen",
        "DarkSlateBlue", "DarkSlateGray", "DarkTurquoise", "DarkViolet", "DeepPink", "DeepSkyBlue", "DimGray",
        "DodgerBlue", "FireBrick", "FloralWhite", "ForestGreen", "Fuchsia", "Gainsboro", "GhostWhite", "Gold",
        "GoldenRod", "Gray", "Green", "GreenYellow", "HoneyDew", "HotPink", "IndianRed", "Indigo", "Ivory", "Khaki",
        "Lavender", "LavenderBlush", "LawnGreen", "LemonChiffon", "LightBlue", "LightCoral", "LightCyan",
        "LightGoldenRodYellow", "LightGreen", "LightGrey", "LightPink", "LightSalmon", "LightSeaGreen",
        "LightSkyBlue", "LightSlateGray", "LightSteelBlue", "LightYellow", "Lime", "LimeGreen", "Linen", "Magenta",
        "Maroon", "MediumAquaMarine", "MediumBlue", "MediumOrchid", "MediumPurple", "MediumSeaGreen",
        "MediumSlateBlue", "MediumSpringGreen", "MediumTurquoise", "MediumVioletRed", "MidnightBlue", "MintCream",
        "MistyRose", "Moccasin", "NavajoWhite", "Navy", "OldLace", "Olive", "OliveDrab", "Orange", "OrangeRed",
        "Orchid", "PaleGoldenRod", "PaleGreen", "PaleTurquoise", "PaleVioletRed", "PapayaWhip", "PeachPuff", "Peru",
        "Pink", "Plum", "PowderBlue", "Purple", "Red", "RosyBrown", "RoyalBlue", "SaddleBrown", "Salmon",
        "SandyBrown", "SeaGreen", "SeaShell", "Sienna", "Silver", "SkyBlue", "SlateBlue", "SlateGray", "Snow",
        "SpringGreen", "SteelBlue", "Tan", "Teal", "Thistle", "Tomato", "Turquoise", "Violet", "Wheat", "White",
        "WhiteSmoke", "Yellow", "YellowGreen",
        // case, and names of other colour lists ffmpeg does not read
        "red", "RED", "lightgoldenrodyellow", "grey", "darkgrey", "RebeccaPurple", "nosuch",
        // numbers: RRGGBB with or without "#" or "0x", a trailing alpha pair, an @alpha suffix
        "#FF8000", "ff8000", "0x00ff80", "#12345678", "red@0.5", "red@0x80", "red@junk", "##ff0000", "#0f0",
        "0XFF0000", "ff0000ff00", "rgb(255,0,0)", ""};
    QVERIFY(names.size() > 140);
    QString srt;
    for (qsizetype i = 0; i < names.size(); ++i)
        srt += QStringLiteral("%1\n00:%2:%3,000 --> 00:%2:%3,500\n<font color=\"%4\">x</font>\n\n")
                   .arg(i + 1)
                   .arg(i / 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(names[i]);
    const QStringList theirs = dialogueTexts(ffmpegConverted(writeFile("colours.srt", srt.toUtf8()), "ass"));
    QCOMPARE(theirs.size(), names.size());
    qsizetype coloured = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const qint64 ours = firstColour(asstext::ass_styled(QStringLiteral("<font color=\"%1\">x</font>").arg(names[i])));
        QVERIFY2(ours == firstColour(theirs[i]), qPrintable(names[i] + ": " + theirs[i]));
        coloured += ours >= 0;
    }
    // The oracle agreed on colours, not only on their absence.
    QVERIFY(coloured >= 140);
    QCOMPARE(firstColour(asstext::ass_styled(QStringLiteral("<font color=\"red\">x</font>"))), 0x0000FF);
}

void TestSubtitleMarkup::oneTextInEveryLayout_data()
{
    QTest::addColumn<int>("styleindex");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("shown");  // lines top to bottom
    const char *names[] = {"translation above", "translation only", "source above", "source only"};
    for (int index = 0; index < 4; ++index) {
        QTest::addRow("%s, translation alone", names[index]) << index << "" << QString::fromUtf8("只有译文") << QString::fromUtf8("只有译文");
        QTest::addRow("%s, source alone", names[index]) << index << "Only the source" << "" << "Only the source";
        QTest::addRow("%s, two-line translation alone", names[index]) << index << "" << QString::fromUtf8("第一行\n第二行")
                                                                      << QString::fromUtf8("第一行\n第二行");
    }
}

void TestSubtitleMarkup::oneTextInEveryLayout()
{
    QFETCH(int, styleindex);
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QFETCH(QString, shown);
    // The layout list's texts, in the order of its index.
    const QString modes[] = {QString::fromUtf8("双语-译文在上"), QString::fromUtf8("单语-仅译文"), QString::fromUtf8("双语-原文在上"),
                             QString::fromUtf8("单语-仅原文")};
    const QString mode = modes[styleindex];
    // The burn-in, the player's overlay and the exported file show the one text, no blank line.
    const QList<srtrow::srt_row> rows{testsupport::subtitleRow(0, "00:00:01,000", "00:00:02,000", source, translation)};
    const QStringList events = dialogueTexts(asstext::rows_to_ass_events(rows, styleindex).events);
    QCOMPARE(events, QStringList{QString(shown).replace(u'\n', QStringLiteral("\\N"))});
    QCOMPARE(videoviewrows::overlay_text(mode, source, translation), shown);
    QCOMPARE(srtexport::cue_text(mode, source, translation), shown);
    // The dubbed export's lines follow the same rule.
    QCOMPARE(asstext::ass_text(source, translation, styleindex), std::optional<QString>(events[0]));
}

void TestSubtitleMarkup::writtenCuesReadBackWhole_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("layout");
    for (const char *format : {"srt", "vtt", "txt"})
        for (const char *layout : {"仅原文", "仅译文", "原文在上", "译文在上"})
            QTest::addRow("%s %s", format, layout) << QString::fromLatin1(format) << QString::fromUtf8(layout);
}

void TestSubtitleMarkup::writtenCuesReadBackWhole()
{
    QFETCH(QString, format);
    QFETCH(QString, layout);
    const QList<srtrow::srt_row> rows = markupRows();
    const QString path = m_dir.filePath(QStringLiteral("whole-%1.%2").arg(QTest::currentDataTag()).replace(u' ', u'_') + "." + format);
    QVERIFY(subtitlefiles::export_subtitle_file(rows, path, format, layout).ok());
    const QString written = fileText(path);
    const bool translation = !layout.contains(QStringLiteral("原文")) || layout.contains(QStringLiteral("在上"));
    const bool source = !layout.contains(QStringLiteral("译文")) || layout.contains(QStringLiteral("在上"));
    // Every word of the shown fields, in every reading.
    const bool translationFirst = layout.contains(QStringLiteral("译文在上"));
    QStringList expected;
    for (const srtrow::srt_row &r : rows) {
        const QStringList s = source ? wordsOf(r.text) : QStringList();
        const QStringList t = translation ? wordsOf(*r.translation) : QStringList();
        expected.append(translationFirst ? t + s : s + t);
    }

    if (format == QLatin1String("txt")) {
        const QStringList lines = written.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), rows.size());
        QVERIFY2(!written.contains(QLatin1String("{\\")), qPrintable(written));
        QCOMPARE(wordsOf(QStringList(lines).replaceInStrings(QRegularExpression(QStringLiteral(R"(^\[[^\]]*\] )")), QString()).join(u' ')),
                 expected);
        return;
    }
    // No cue holds an empty line, and only the format's own markup is written.
    QCOMPARE(blocks(written).size(), rows.size());
    if (format == QLatin1String("srt")) {
        QVERIFY2(!written.contains(QLatin1String("<v")) && !written.contains(QLatin1String("<c")), qPrintable(written));
        QCOMPARE(written.count(QLatin1String("{\\")), 2);  // the two cues that open with a position
        QCOMPARE(written.count(QLatin1String("{\\an8}")), 2);
    } else {
        QVERIFY2(!written.contains(QLatin1String("{\\")), qPrintable(written));
    }

    // The program's own reader.
    const subtitlefiles::LoadResult back = subtitlefiles::load_subtitle_file(path, {.cue_text = subtitlefiles::CueText::Whole});
    QVERIFY(back.ok());
    QCOMPARE(back.rows.size(), rows.size());
    QStringList ours;
    for (const srtrow::srt_row &r : back.rows)
        ours.append(wordsOf(r.text));
    QCOMPARE(ours, expected);

    // ffmpeg, as SRT and as ASS: every cue, every word; no override shown as text.
    QStringList theirs;
    for (const QString &cue : blocks(ffmpegConverted(path, "srt")))
        theirs.append(wordsOf(cue.section(u'\n', 2)));
    QCOMPARE(theirs, expected);
    const QStringList events = dialogueTexts(ffmpegConverted(path, "ass"));
    QCOMPARE(events.size(), rows.size());
    for (const QString &event : events)
        QVERIFY2(!shownByRenderer(event).contains(u'{'), qPrintable(event));
}

void TestSubtitleMarkup::positionCodePlacesTheCue()
{
    const QList<srtrow::srt_row> rows = markupRows();
    // The burn-in: the position leads the event, every other block is gone, not shown as text.
    const QStringList events = dialogueTexts(asstext::rows_to_ass_events(rows, 2).events);
    QCOMPARE(events.size(), rows.size());
    QCOMPARE(events[1], QString::fromUtf8("{\\an8}Top of the screen\\N屏幕顶部"));
    QCOMPARE(events[2], QString::fromUtf8("{\\an8}Alone above\\N单独一行{\\i0}{\\r}"));
    QCOMPARE(events[4], QString::fromUtf8("Bold words here\\N大字"));
    QCOMPARE(events[5], QString::fromUtf8("First\\NSecond\\N第一\\N第二"));
    // A translation's position places the row under every layout; one inside the text is dropped.
    QCOMPARE(asstext::ass_text("S", "{\\an9}T", 3), std::optional<QString>("{\\an9}S"));
    QCOMPARE(asstext::ass_text("a {\\an8}b", "", 3), std::optional<QString>("a b"));
    // The player's overlay: the same text and place.
    const cuemarkup::Cue top = videoviewrows::overlay_cue(QString::fromUtf8("双语-原文在上"), rows[2].text, *rows[2].translation);
    QCOMPARE(top.position, 8);
    QCOMPARE(top.fields, (QStringList{"Alone above", QString::fromUtf8("单独一行</i>")}));
    QCOMPARE(videoviewrows::overlay_cue(QString::fromUtf8("单语-仅原文"), rows[0].text, "").fields,
             QStringList{"<font color=\"#ffff00\">Hello there</font>"});
}

void TestSubtitleMarkup::corpusMarkupReadsBackWhole_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    for (const char *file : {"pysrt_capability_tester.srt", "pysubs2_position_styling.srt", "wvpy_youtube_dl.vtt"})
        for (const char *format : {"srt", "vtt"})
            QTest::addRow("%s as %s", file, format) << QString::fromLatin1(file) << QString::fromLatin1(format);
}

void TestSubtitleMarkup::corpusMarkupReadsBackWhole()
{
    // Other projects' files with position codes and lines of markup alone, as the subtitle table
    // reads them, written in every layout: each cue read back by the program and by ffmpeg.
    VESK_SKIP_WITHOUT_SUBTITLE_CORPUS();
    QFETCH(QString, file);
    QFETCH(QString, format);
    const subtitlefiles::LoadResult loaded =
        subtitlefiles::load_subtitle_file(testsupport::subtitleCorpusDir() + QStringLiteral("/corpus/") + file);
    QVERIFY(loaded.ok());
    QList<srtrow::srt_row> rows;
    for (const srtrow::srt_row &r : loaded.rows)
        if (!videoviewrows::overlay_text(QString(), r.text, r.translation.value_or(QString())).isEmpty())
            rows << r;  // a cue that shows nothing is written empty, and ffmpeg drops it
    QVERIFY(!rows.isEmpty());
    for (const char *layout : {"仅原文", "仅译文", "原文在上", "译文在上"}) {
        const QString path = m_dir.filePath(QStringLiteral("corpus-%1.%2").arg(file.section(u'.', 0, 0)).arg(format));
        QVERIFY(subtitlefiles::export_subtitle_file(rows, path, format, QString::fromUtf8(layout)).ok());
        const QString written = fileText(path);
        QCOMPARE(blocks(written).size(), rows.size());
        if (format == QLatin1String("vtt"))
            QVERIFY(!written.contains(QLatin1String("{\\")));
        QCOMPARE(subtitlefiles::load_subtitle_file(path).rows.size(), rows.size());
        // ffmpeg's events: its SRT output would itself split a cue at a typed "\\N" line.
        QCOMPARE(dialogueTexts(ffmpegConverted(path, "ass")).size(), rows.size());
    }
}

QTEST_GUILESS_MAIN(TestSubtitleMarkup)
#include "tst_subtitlemarkup.moc"
