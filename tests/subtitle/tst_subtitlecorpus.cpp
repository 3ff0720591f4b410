// Every shared file from other projects' parser suites, read by each editor as it reads a file the
// user brings, against the reading a user expects (judged from mature readers' readings, or one
// of the other sound readings it lists; for a few files a reading stated here by eye): every line
// of every cue in the row's cells, in the right column, with the cue's times as the row keeps them.
#include "component/steps/subtitleloadoptions.h"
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

// Files whose shipped reading a user would not expect, read here by eye instead: the cues
// "start end text" as the file shows them, or none where a user expects it refused.
struct ReadByEye {
    const char *file;
    const char *why;
    QStringList cues;
};
const ReadByEye read_by_eye[] = {
    {"nwv_malformed.vtt",
     "its one time line (01:45:13.056 --> 01:45:14.390) is followed by three blank lines, so its cue has no text, and "
     "\"...mission.\" stands alone below them with no time; nothing in the file can be shown, translated or dubbed "
     "(ffmpeg too takes no cue)",
     {}},
    {"moz_integration_arrows.vtt",
     "its one time line is 00:00.000 --> 00:00.000, a cue that never shows, and the \"-->\" line under it is a failed "
     "time line, not words: nothing to show",
     {}},
    {"wvpy_missing_timeframe.srt",
     "block 2 (\"2\" / \"Caption text #2\") is numbered as a cue of its own but has no time line: it holds no words "
     "of cue 1 (the shipped reading puts \"2\" and its text on screen as cue 1's), so it is left out and the others "
     "stand as they are",
     {QStringLiteral("500 7000 Caption text #1"), QStringLiteral("11890 16320 Caption text #3"),
      QStringLiteral("16320 21580 Caption text #4"), QStringLiteral("21580 23880 Caption text #5")}},
};

const ReadByEye *read_by_eye_for(const QString &file)
{
    for (const ReadByEye &r : read_by_eye)
        if (file == QLatin1String(r.file))
            return &r;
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
    if (const ReadByEye *r = read_by_eye_for(file)) {
        if (r->cues.isEmpty())
            return {std::nullopt};
        QList<CorpusCue> cues;
        for (const QString &c : r->cues) {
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

// "HH:MM:SS,mmm", the form a row keeps its times in.
QString srt_time(qint64 ms)
{
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
}

// A row as its cue should show in it: the times, and "text|translation". By language, a cue of a
// monolingual file is all source, its lines trimmed and the blank ones left out; whole, the text
// as it stands.
QString row_of(const CorpusCue &cue, bool by_language)
{
    QString text = cue.text;
    if (by_language) {
        QStringList lines;
        for (const QString &line : cue.text.split(u'\n'))
            if (const QString t = line.trimmed(); !t.isEmpty())
                lines.append(t);
        text = lines.join(u'\n');
    }
    return QStringLiteral("%1 %2 %3|").arg(srt_time(cue.start), srt_time(cue.end), text);
}

QStringList rows_of(const QList<srtrow::srt_row> &rows, bool by_language)
{
    QStringList out;
    for (const srtrow::srt_row &r : rows) {
        const QString text = by_language ? r.text : testsupport::corpusText(r.text);
        out.append(QStringLiteral("%1 %2 %3|%4")
                       .arg(r.start.value_or(QStringLiteral("none")), r.end.value_or(QStringLiteral("none")), text,
                            r.translation.value_or(QString())));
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
