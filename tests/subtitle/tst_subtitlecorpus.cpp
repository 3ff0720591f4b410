// Every shared file from other projects' parser suites, read by each editor as it reads a file the
// user brings, against the reading a user expects (judged from mature readers' readings, or one
// of the other sound readings it lists): every line of every cue in the row's cells, in the
// right column, with the cue's times.
#include "component/steps/subtitleloadoptions.h"
#include "formats/srttime.h"
#include "formats/subtitlelanguage.h"
#include "support/subtitlecorpus.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using testsupport::CorpusCue;

namespace {

// Files the program reads otherwise on purpose, and why.
struct Judged {
    const char *file;
    const char *why;
    // The reading the program gives instead, "start end text" per cue; none: refused.
    QStringList cues;
};
const Judged judged_otherwise[] = {
    {"nwv_malformed.vtt",
     "its one cue holds no text: a file whose cues are all empty is no subtitle file, and is refused with that reason "
     "rather than opened as an empty table",
     {}},
    {"moz_integration_arrows.vtt", "its one cue lasts 0 ms and holds no text: refused as nwv_malformed.vtt", {}},
    {"wvpy_missing_timeframe.srt",
     "block 2 (\"2\" / \"Caption text #2\") has no time line; expected.json keeps it as text of cue 1, which would be "
     "burned in and dubbed as cue 1's words. A number line after a blank line is never cue text: the block is left "
     "out and the notice counts it",
     {QStringLiteral("500 7000 Caption text #1"), QStringLiteral("11890 16320 Caption text #3"),
      QStringLiteral("16320 21580 Caption text #4"), QStringLiteral("21580 23880 Caption text #5")}},
};

const Judged *judged_for(const QString &file)
{
    for (const Judged &j : judged_otherwise)
        if (file == QLatin1String(j.file))
            return &j;
    return nullptr;
}

// A reading: its cues, or nothing where the file is refused.
using Reading = std::optional<QList<CorpusCue>>;

Reading reading_of(const QJsonObject &o)
{
    if (o.value(QStringLiteral("refuse")).toBool() || o.value(QStringLiteral("cues")).toArray().isEmpty())
        return std::nullopt;
    QList<CorpusCue> out;
    for (const QJsonValue &v : o.value(QStringLiteral("cues")).toArray()) {
        const QJsonArray c = v.toArray();
        out.append({qint64(c[0].toDouble()), qint64(c[1].toDouble()), testsupport::corpusText(c[2].toString())});
    }
    return out;
}

// The expected reading first, then the others it accepts.
QList<Reading> sound_readings(const QString &file, const QJsonObject &expected)
{
    if (const Judged *j = judged_for(file)) {
        if (j->cues.isEmpty())
            return {std::nullopt};
        QList<CorpusCue> cues;
        for (const QString &c : j->cues) {
            const QStringList parts = c.split(u' ');
            cues.append({parts[0].toLongLong(), parts[1].toLongLong(), parts.mid(2).join(u' ')});
        }
        return {cues};
    }
    QList<Reading> out{reading_of(expected)};
    for (const QJsonValue &a : expected.value(QStringLiteral("accept")).toArray())
        out.append(reading_of(a.toObject()));
    return out;
}

struct Editor {
    const char *name;
    subtitlefiles::LoadOptions options;
    bool by_language;  // rows of source and translation, from each cue's non-blank lines
};

// A row as its cue should show in it: the times, and "text|translation". By language, a cue of a
// monolingual file is all source, its lines trimmed and the blank ones left out; whole, the text
// as it stands.
QString row_of(const CorpusCue &cue, bool by_language)
{
    const QString text = by_language ? subtitlelanguage::non_blank_lines(cue.text).join(u'\n') : cue.text;
    return QStringLiteral("%1 %2 %3|").arg(cue.start).arg(cue.end).arg(text);
}

QStringList rows_of(const QList<srtrow::srt_row> &rows, bool by_language)
{
    QStringList out;
    for (const srtrow::srt_row &r : rows) {
        const qint64 start = srttime::parse_time(r.start.value_or(QString())).value_or(-1);
        const qint64 end = srttime::parse_time(r.end.value_or(QString())).value_or(-1);
        const QString text = by_language ? r.text : testsupport::corpusText(r.text);
        out.append(QStringLiteral("%1 %2 %3|%4").arg(start).arg(end).arg(text, r.translation.value_or(QString())));
    }
    return out;
}

}  // namespace

class TestSubtitleCorpus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsAsExpected_data();
    void readsAsExpected();
};

void TestSubtitleCorpus::initTestCase() { VESK_SKIP_WITHOUT_SUBTITLE_CORPUS(); }

void TestSubtitleCorpus::readsAsExpected_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("expected");
    const QString dir = testsupport::subtitleCorpusDir();
    QFile f(dir + QStringLiteral("/expected.json"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object();
    QVERIFY(all.size() > 100);
    for (auto it = all.begin(); it != all.end(); ++it)
        QTest::newRow(qPrintable(it.key())) << dir + QStringLiteral("/corpus/") + it.key() << it.value().toObject();
}

void TestSubtitleCorpus::readsAsExpected()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, expected);
    const QList<Reading> sound = sound_readings(QFileInfo(path).fileName(), expected);
    const Editor editors[] = {{"subtitle table", subtitleload::subtitle_table(), true},
                              {"subtitle table, target chosen", subtitleload::subtitle_table(QStringLiteral("zh-cn")), true},
                              {"video workbench", subtitleload::video_workbench(), true},
                              {"dubbing editor", subtitleload::dubbing_editor(), false},
                              {"transcription view", subtitleload::transcription_view(), false}};
    for (const Editor &editor : editors) {
        const subtitlefiles::LoadResult loaded = subtitlefiles::load_subtitle_file(path, editor.options);
        const QString who = QString::fromLatin1(editor.name) + QStringLiteral(": ") + loaded.message;
        if (!loaded.ok()) {
            // Refused with its reason (a failed read, or the line that should have been a time line).
            QVERIFY2(sound.contains(std::nullopt), qPrintable(who));
            QVERIFY(loaded.rows.isEmpty());
            QVERIFY(!loaded.message.isEmpty());
            continue;
        }
        const QStringList read = rows_of(loaded.rows, editor.by_language);
        QStringList first;
        bool matched = false;
        for (const Reading &r : sound) {
            if (!r)
                continue;
            QStringList want;
            for (const CorpusCue &c : *r)
                want.append(row_of(c, editor.by_language));
            if (first.isEmpty())
                first = want;
            matched = matched || want == read;
        }
        if (!matched) {
            qWarning("%s", editor.name);
            QCOMPARE(read, first);
        }
    }
}

QTEST_GUILESS_MAIN(TestSubtitleCorpus)
#include "tst_subtitlecorpus.moc"
