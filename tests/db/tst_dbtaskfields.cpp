/*
 * Checks the map from task fields to table columns against the schema, and the readers that turn a
 * stored row back into numbers, flags, text and JSON. Tests that need stored rows write them
 * through the add and update calls of the database object, fetch them as a QVariantMap and hand
 * that to the readers with a column name. QtTest calls init() and cleanup() around every test
 * function and data row, so no test sees the rows of another.
 */
#include "dbtestutil.h"
#include "utils/database/db_schema.h"
#include "utils/database/db_taskfields.h"
#include "utils/database/dbdatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace db_taskfields;

class TestDbTaskFields : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Without this, the assignment in init() would build the next database object while the old
    // one still lived.
    void cleanup() { m_db.reset(); }
    void mappedColumnsAreTableColumns_data();
    void mappedColumnsAreTableColumns();
    void newDraftReadsZeroAndEmpty();
    void storedValuesReadBackByKind();
    void voiceWithChineseNameStoredEscaped();
    void alignmentModeFromOne_data();
    void alignmentModeFromOne();

private:
    // Declared before m_db and so destroyed after it: the folder goes only once the database
    // object is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<VeskAIDBDatabase> m_db;
};

void TestDbTaskFields::init()
{
    // Numbers the files 1.db, 2.db and so on. The folder outlives a single test, so a fixed name
    // would bring back earlier rows.
    static int n = 0;
    m_db = std::make_unique<VeskAIDBDatabase>(m_dir.filePath(QString::number(++n) + ".db"));
    DbLogCapture quiet;
    QVERIFY(m_db->_init_db());
}

void TestDbTaskFields::mappedColumnsAreTableColumns_data()
{
    QTest::addColumn<QString>("table");
    // Written out by hand, so a field added to the map or dropped from it fails here until the row
    // is changed too.
    QTest::addColumn<int>("count");
    QTest::newRow("subtitles") << db_schema::subtitles << 6;
    QTest::newRow("dubs") << db_schema::dubs << 5;
    QTest::newRow("videos") << db_schema::videos << 15;
}

void TestDbTaskFields::mappedColumnsAreTableColumns()
{
    QFETCH(QString, table);
    QFETCH(int, count);
    const QList<Field> &mapped = fields(table);
    QCOMPARE(mapped.size(), count);
    QSet<QString> seen;
    for (const Field &field : mapped) {
        QVERIFY2(db_schema::hasColumn(table, field.column), qPrintable(field.column));
        QVERIFY2(!seen.contains(field.column), qPrintable(field.column));
        seen.insert(field.column);
    }
    // status has to lead the map of all three tables. A table without task fields gives an empty
    // list.
    QCOMPARE(mapped.first().column, status);
    QVERIFY(fields(db_schema::glossary).isEmpty());
}

void TestDbTaskFields::newDraftReadsZeroAndEmpty()
{
    QVERIFY(m_db->add_video({.vid = "v", .title = "t", .info = QVariantMap{{"md5", "v"}}}) > 0);
    const QVariantMap item = *m_db->get_video(QStringLiteral("v"));
    for (const Field &field : fields(db_schema::videos)) {
        if (field.kind == Kind::JsonText || field.kind == Kind::Path) {
            QCOMPARE(text(item, field.column), QString());
            QVERIFY(!readJson(item, field.column));
        } else {
            QCOMPARE(position(item, field.column), 0);
        }
    }
    // An empty map is a row that lacks the column: it reads as unset.
    QVERIFY(!flag(QVariantMap(), subtitles::separation));
    QCOMPARE(position(QVariantMap(), videos::style_preset), 0);
}

void TestDbTaskFields::storedValuesReadBackByKind()
{
    QVERIFY(m_db->add_subtitle({.vid = "s"}) > 0);
    // Three separate updates: the checks below also show that a later one leaves the columns set
    // before it alone.
    QVERIFY(m_db->update_subtitle("s", {{subtitles::recognition_language, 1}}));
    QVERIFY(m_db->update_subtitle("s", {{subtitles::separation, 1}}));
    QVERIFY(m_db->update_subtitle("s", {{status, 1}}));
    const QVariantMap sub = *m_db->get_subtitle(QStringLiteral("s"));
    QCOMPARE(position(sub, subtitles::recognition_language), 1);
    QVERIFY(flag(sub, subtitles::separation));
    QCOMPARE(sub.value(status).typeId(), QMetaType::LongLong);  // stored as an integer

    QVERIFY(m_db->add_video({.vid = "v"}) > 0);
    QVERIFY(m_db->update_video("v", {{videos::uploaded_audio, "/d/audio_up_path.mp3"}}));
    QVERIFY(m_db->update_video("v", {{videos::uploaded_audio, ""}}));
    QVERIFY(m_db->update_video("v", {{status, 0}}));
    const QVariantMap video = *m_db->get_video(QStringLiteral("v"));
    QCOMPARE(text(video, videos::uploaded_audio), QString());
    // text() reads a never-set column as empty too, so the raw value is compared as well.
    QCOMPARE(video.value(videos::uploaded_audio), QVariant(QString("")));
    QVERIFY(!flag(video, status));
}

void TestDbTaskFields::voiceWithChineseNameStoredEscaped()
{
    const ojson::Value voice = ojson::Value::object(
        {{"title", "温柔女声"}, {"content", "你好"}, {"wavpath16k", "/v/a.wav"}, {"lang", 1}});
    QVERIFY(m_db->add_dub({.vid = "d"}) > 0);
    QVERIFY(m_db->update_dubs("d", {{dubs::voice_record, jsonText(voice)}}));
    auto raw = openRaw(m_db->db_path);
    const QString stored = queryRaw(*raw, "SELECT value2 FROM veskai_dubs").value(0).value("value2").toString();
    QCOMPARE(stored, QString(R"({"title": "\u6e29\u67d4\u5973\u58f0", "content": "\u4f60\u597d", )"
                             R"("wavpath16k": "/v/a.wav", "lang": 1})"));
    const std::optional<ojson::Value> back = readJson(*m_db->get_dub(QStringLiteral("d")), dubs::voice_record);
    QVERIFY(back);
    QVERIFY(*back == voice);
}

void TestDbTaskFields::alignmentModeFromOne_data()
{
    QTest::addColumn<qint64>("selectid7");
    QTest::addColumn<QString>("mode");
    QTest::newRow("none chosen") << qint64(0) << QString();
    QTest::newRow("first") << qint64(1) << "speedframe";
    QTest::newRow("last") << qint64(4) << "repeatframe";
    QTest::newRow("beyond") << qint64(5) << QString();
}

void TestDbTaskFields::alignmentModeFromOne()
{
    QFETCH(qint64, selectid7);
    QFETCH(QString, mode);
    // No mode becomes an empty string, which is how the rows for 0 and 5 write it.
    QCOMPARE(alignmentMode(selectid7).value_or(QString()), mode);
}

QTEST_GUILESS_MAIN(TestDbTaskFields)
#include "tst_dbtaskfields.moc"
