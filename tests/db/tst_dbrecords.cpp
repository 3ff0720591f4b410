/*
 * Runs the record calls of the database class against real SQLite files and checks what they
 * return, store and log. init() gives a test its own file with the tables already made; the test
 * works through m_db and, where the stored form matters, opens the same file again with openRaw to
 * look past the class. A DbLogCapture is declared before the calls under test, so its lines hold
 * their messages and not those of the setup. TableCalls hides the differing key types and method
 * names, which lets one test body serve all six tables.
 */
#include "dbtestutil.h"
#include "utils/database/db_schema.h"
#include "utils/database/dbdatabase.h"

#include <QDateTime>
#include <QPoint>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <thread>

namespace {

const QStringList kTables{"veskai_videos", "veskai_subtitles", "veskai_dubs",
                          "veskai_glossary", "veskai_expstyle", "veskai_sounds"};

// The five calls of one table, over a key that is the vid or the id.
struct TableCalls {
    std::function<qint64(const QString &name)> add;
    std::function<QVariant(qint64 id, const QString &name)> key;
    std::function<std::optional<QVariantMap>(const QVariant &key)> get;
    std::function<QList<QVariantMap>()> list;
    std::function<bool(const QVariant &key, const DbFields &fields)> update;
    std::function<bool(const QVariant &key)> remove;
    std::function<bool()> clear;
    // A key no row will have: the test adds three rows, so id 999 is not reached, and none is
    // named nope.
    QVariant missingKey;
};

// Binds the member functions of one table to db. Key is spelled out by the caller, as const
// QString & or qint64, and that fixes the pointer types, so an overloaded name such as get_video
// resolves to the keyed form for get and to the form without arguments for list. The lambdas hold
// db by reference, so the result must not outlive it.
template <typename Key>
TableCalls makeCalls(const VeskAIDBDatabase &db, std::function<qint64(const QString &)> add,
                     std::optional<QVariantMap> (VeskAIDBDatabase::*get)(Key) const,
                     QList<QVariantMap> (VeskAIDBDatabase::*list)() const,
                     bool (VeskAIDBDatabase::*update)(Key, const DbFields &) const,
                     bool (VeskAIDBDatabase::*remove)(Key) const,
                     bool (VeskAIDBDatabase::*clear)() const)
{
    using K = std::decay_t<Key>;
    // K is Key without reference and const, as qvariant_cast needs a plain value type. Being
    // constexpr, byVid can be read inside the key lambda without a capture.
    constexpr bool byVid = std::is_same_v<K, QString>;
    // The initialisers are matched to the fields by position, so their order has to follow
    // TableCalls.
    return {std::move(add),
            [](qint64 id, const QString &name) { return byVid ? QVariant(name) : QVariant(id); },
            [&db, get](const QVariant &k) { return (db.*get)(qvariant_cast<K>(k)); },
            [&db, list] { return (db.*list)(); },
            [&db, update](const QVariant &k, const DbFields &f) { return (db.*update)(qvariant_cast<K>(k), f); },
            [&db, remove](const QVariant &k) { return (db.*remove)(qvariant_cast<K>(k)); },
            [&db, clear] { return (db.*clear)(); },
            byVid ? QVariant("nope") : QVariant(qint64(999))};
}

TableCalls callsFor(const VeskAIDBDatabase &db, const QString &table)
{
    using D = VeskAIDBDatabase;
    if (table == "veskai_videos")
        return makeCalls<const QString &>(db, [&db](const QString &n) { return db.add_video({.vid = n, .title = n}); },
                                          &D::get_video, &D::get_video, &D::update_video, &D::delete_video, &D::clear_all_videos);
    if (table == "veskai_subtitles")
        return makeCalls<const QString &>(db, [&db](const QString &n) { return db.add_subtitle({.vid = n, .title = n}); },
                                          &D::get_subtitle, &D::get_subtitle, &D::update_subtitle, &D::delete_subtitle, &D::clear_all_subtitles);
    if (table == "veskai_dubs")
        return makeCalls<const QString &>(db, [&db](const QString &n) { return db.add_dub({.vid = n, .title = n}); },
                                          &D::get_dub, &D::get_dub, &D::update_dubs, &D::delete_dub, &D::clear_all_dubs);
    if (table == "veskai_glossary")
        return makeCalls<qint64>(db, [&db](const QString &n) { return db.add_glossary(n, "a=b"); },
                                 &D::get_glossary, &D::get_glossary, &D::update_glossary, &D::delete_glossary, &D::clear_all_glossaries);
    if (table == "veskai_expstyle")
        return makeCalls<qint64>(db, [&db](const QString &n) { return db.add_expstyle(n, "{}"); },
                                 &D::get_expstyle, &D::get_expstyle, &D::update_expstyle, &D::delete_expstyle, &D::clear_all_expstyles);
    return makeCalls<qint64>(db, [&db](const QString &n) { return db.add_sounds(n, "文本", "/tmp/a.wav"); },
                             &D::get_sounds, &D::get_sounds, &D::update_sounds, &D::delete_sounds, &D::clear_all_sounds);
}

qint64 rowCount(SqliteConnection &raw, const QString &table)
{
    return queryRaw(raw, "SELECT COUNT(*) AS n FROM " + table).value(0).value("n").toLongLong();
}

QSet<QString> keysOf(const QVariantMap &m)
{
    const QStringList keys = m.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

}  // namespace

class TestDbRecords : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_db.reset(); }
    void perTableCalls_data();
    void perTableCalls();
    void constraintInsertReturnsMinusOne_data();
    void constraintInsertReturnsMinusOne();
    void unknownNamesAreRefused_data();
    void unknownNamesAreRefused();
    void valuesAreBoundNotSpliced();
    void emptyUpdateOpensNothing();
    void failedQueriesGiveTheirFailureValue();
    void draftListsCutAt100LibrariesWhole();
    void keyedGetNeverLists();
    void addTimeDefaults();
    void unreadableInfoReadsEmpty_data();
    void unreadableInfoReadsEmpty();
    void infoAndFlowdataOverlay();
    void infoCarryingFlowdataKey();
    void infoListStoredAsArray();
    void chineseTextRoundTrip();
    void expstyleContentStaysText();
    void unwritableInfoFallsBackAndWrites();
    void lockedFileIsWaitedFor();

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<VeskAIDBDatabase> m_db;
};

void TestDbRecords::init()
{
    // Static, so the number goes up across tests and data rows: db1.db, db2.db and so on. Each run
    // starts on an empty file, and tests can rely on the first id being 1.
    static int n = 0;
    m_path = m_dir.filePath(QStringLiteral("db%1.db").arg(++n));
    m_db = std::make_unique<VeskAIDBDatabase>(m_path);
    DbLogCapture quiet;
    QVERIFY(m_db->_init_db());
}

void TestDbRecords::perTableCalls_data()
{
    QTest::addColumn<QString>("table");
    for (const QString &t : kTables)
        QTest::newRow(qPrintable(t)) << t;
}

// Takes one table through two adds, read, list, update, misses, delete and clear. Later steps
// count on the rows and ids left by earlier ones.
void TestDbRecords::perTableCalls()
{
    QFETCH(QString, table);
    const TableCalls calls = callsFor(*m_db, table);
    // A row in every other table shows that clearing stays within its own.
    for (const QString &other : kTables)
        if (other != table)
            QVERIFY(callsFor(*m_db, other).add("other") > 0);

    // Begins after the other tables are filled and must still be empty after the second clear. A
    // missing key or an already empty table is therefore an ordinary false, not a logged failure.
    DbLogCapture log;
    const qint64 first = calls.add("一");
    const qint64 second = calls.add("二");
    QCOMPARE(first, 1);
    QCOMPARE(second, 2);
    const QVariant key1 = calls.key(first, "一");

    auto record = calls.get(key1);
    QVERIFY(record);
    QCOMPARE(record->value("id").toLongLong(), first);
    QCOMPARE(record->value("title"), QVariant("一"));
    QList<QVariantMap> all = calls.list();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].value("id").toLongLong(), second);

    QVERIFY(calls.update(key1, {{"title", "改"}, {"add_time", 7}}));
    record = calls.get(key1);
    QCOMPARE(record->value("title"), QVariant("改"));
    QCOMPARE(record->value("add_time").toLongLong(), 7);
    QVERIFY(calls.update(key1, {{"title", "改"}}));  // same value still matches

    QVERIFY(!calls.update(calls.missingKey, {{"title", "x"}}));
    QVERIFY(!calls.remove(calls.missingKey));
    QVERIFY(!calls.get(calls.missingKey));

    // Leaves the row with id 2, so the first clear below has one row to delete and returns true;
    // the second finds none and returns false.
    QVERIFY(calls.remove(key1));
    QVERIFY(!calls.get(key1));
    QCOMPARE(calls.list().size(), 1);

    QVERIFY(calls.clear());
    QVERIFY(calls.list().isEmpty());
    QVERIFY(!calls.clear());
    QVERIFY(log.lines.isEmpty());

    auto raw = openRaw(m_path);
    for (const QString &other : kTables)
        if (other != table)
            QCOMPARE(rowCount(*raw, other), 1);
    // The key is an auto-increment key: ids are not reused after a clear.
    QCOMPARE(calls.add("三"), 3);
}

// The first three inserts repeat a vid that the test body stores beforehand; the last two put NULL
// into a column that must have a value.
void TestDbRecords::constraintInsertReturnsMinusOne_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<std::function<qint64(const VeskAIDBDatabase &)>>("insert");
    using Insert = std::function<qint64(const VeskAIDBDatabase &)>;
    QTest::newRow("duplicate video vid") << "veskai_videos"
        << Insert([](const VeskAIDBDatabase &db) { return db.add_video({.vid = "dup"}); });
    QTest::newRow("duplicate subtitle vid") << "veskai_subtitles"
        << Insert([](const VeskAIDBDatabase &db) { return db.add_subtitle({.vid = "dup"}); });
    QTest::newRow("duplicate dub vid") << "veskai_dubs"
        << Insert([](const VeskAIDBDatabase &db) { return db.add_dub({.vid = "dup"}); });
    QTest::newRow("glossary without title") << "veskai_glossary"
        << Insert([](const VeskAIDBDatabase &db) { return db.add_glossary(QVariant(), "c"); });
    QTest::newRow("voice without sample") << "veskai_sounds"
        << Insert([](const VeskAIDBDatabase &db) { return db.add_sounds("t", "c", QVariant()); });
}

void TestDbRecords::constraintInsertReturnsMinusOne()
{
    QFETCH(QString, table);
    QFETCH(std::function<qint64(const VeskAIDBDatabase &)>, insert);
    m_db->add_video({.vid = "dup"});
    m_db->add_subtitle({.vid = "dup"});
    m_db->add_dub({.vid = "dup"});
    auto raw = openRaw(m_path);
    // 1 for the draft tables and 0 for the glossary and the voices; the same number afterwards
    // shows that the failed insert left no row behind.
    const qint64 before = rowCount(*raw, table);

    DbLogCapture log;
    QCOMPARE(insert(*m_db), -1);
    QCOMPARE(log.lines.size(), 1);
    QCOMPARE(log.lines[0].first, db_logger::Level::Warning);
    QVERIFY2(log.lines[0].second.startsWith("插入失败，数据冲突 (唯一键重复等) [" + table + "]: "),
             qPrintable(log.lines[0].second));
    QCOMPARE(rowCount(*raw, table), before);
}

void TestDbRecords::unknownNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown") << "nosuch";
    QTest::newRow("statement text") << "status = 1; DROP TABLE veskai_videos; --";
    // A real column, but of veskai_sounds: being known somewhere in the schema is not enough, the
    // name has to belong to the table at hand.
    QTest::newRow("other table's column") << "wavpath16k";
}

void TestDbRecords::unknownNamesAreRefused()
{
    QFETCH(QString, name);
    QVERIFY(m_db->add_video({.vid = "a", .status = 0}) > 0);
    DbLogCapture log;

    // The valid title sits next to the bad name: the update must fail as a whole, and the null
    // title at the end shows that x was not written.
    QVERIFY(!m_db->update_video("a", {{"title", "x"}, {name, 1}}));
    QCOMPARE(log.lines.size(), 1);
    QCOMPARE(log.lines[0].first, db_logger::Level::Error);
    QVERIFY(log.lines[0].second.startsWith("更新记录失败 [veskai_videos] where vid=a: "));

    QCOMPARE(m_db->_generic_insert("veskai_videos", {{"vid", "b"}, {name, 1}}), -1);
    QVERIFY(log.lines.last().second.startsWith("通用新增数据异常 [veskai_videos]: "));
    QVERIFY(!m_db->_generic_delete("veskai_videos", name, 1));
    QVERIFY(log.lines.last().second.startsWith("删除记录失败 [veskai_videos] where " + name + "=1: "));
    QVERIFY(std::holds_alternative<std::monostate>(m_db->_generic_query("veskai_videos", name, 1)));
    QVERIFY(log.lines.last().second.startsWith("查询记录失败 [veskai_videos]: "));
    QVERIFY(!m_db->_generic_update(name, "vid", "a", {{"title", "x"}}));
    QCOMPARE(log.lines.size(), 5);

    // Nothing was changed by any of them.
    const auto row = m_db->get_video(QStringLiteral("a"));
    QVERIFY(row);
    QVERIFY(row->value("title").isNull());
    QCOMPARE(m_db->get_video().size(), 1);
}

// Uses a vid that would change the statement if it were pasted in: WHERE vid = 'x' OR '1'='1' is
// true for all rows, so the delete would take keep as well. As a bound value it matches just the
// row stored under that text, and one row is left.
void TestDbRecords::valuesAreBoundNotSpliced()
{
    const QString sly = "x' OR '1'='1";
    QVERIFY(m_db->add_video({.vid = "keep"}) > 0);
    QVERIFY(m_db->add_video({.vid = sly, .title = sly}) > 0);
    QCOMPARE(m_db->get_video(sly)->value("title"), QVariant(sly));
    QVERIFY(m_db->delete_video(sly));
    QCOMPARE(m_db->get_video().size(), 1);
    QVERIFY(m_db->get_video(QStringLiteral("keep")));
}

// The folder named missing is not created, so an attempt to open the file would log a connection
// failure. Finding just the warning about missing values proves that the empty field list is
// turned away first.
void TestDbRecords::emptyUpdateOpensNothing()
{
    VeskAIDBDatabase nowhere(m_dir.filePath("missing/veskai.db"));
    DbLogCapture log;
    QVERIFY(!nowhere.update_video("a", {}));
    QCOMPARE(log.messages(), QStringList{"更新失败 [veskai_videos]: 未传入要更新的参数"});
    QCOMPARE(log.lines[0].first, db_logger::Level::Warning);
}

// Calls against a file that cannot be opened. The failure value depends on the kind of call:
// monostate or an empty optional for a keyed read, a list for an unkeyed one, -1 for an add, false
// for a delete or clear.
void TestDbRecords::failedQueriesGiveTheirFailureValue()
{
    VeskAIDBDatabase nowhere(m_dir.filePath("missing/veskai.db"));
    DbLogCapture log;
    // The key value is null here. On a working file the same call lists rows, yet on failure the
    // named key column already makes it a keyed query.
    QVERIFY(std::holds_alternative<std::monostate>(nowhere._generic_query("veskai_videos", "vid", QVariant())));
    const DbQueryResult unkeyed = nowhere._generic_query("veskai_videos");
    QVERIFY(std::holds_alternative<QList<QVariantMap>>(unkeyed));
    QVERIFY(nowhere.get_glossary().isEmpty());
    QVERIFY(!nowhere.get_video(QStringLiteral("a")));
    QCOMPARE(nowhere.add_video({.vid = "a"}), -1);
    QVERIFY(!nowhere.delete_sounds(1));
    QVERIFY(!nowhere.clear_all_dubs());
    // Each failed call logs the connection line and then its own.
    QCOMPARE(log.lines.size(), 14);
    QVERIFY(log.lines[0].second.startsWith("连接数据库失败 [路径: "));
    QVERIFY(log.lines[1].second.startsWith("查询记录失败 [veskai_videos]: "));
    QVERIFY(log.lines[13].second.startsWith("删除记录失败 [veskai_dubs] where 1=1: "));
}

void TestDbRecords::draftListsCutAt100LibrariesWhole()
{
    {
        auto raw = openRaw(m_path);
        execRaw(*raw, "BEGIN");
        for (int i = 1; i <= 150; ++i) {
            const QString n = QString::number(i);
            for (const QString &t : QStringList{"veskai_videos", "veskai_subtitles", "veskai_dubs"})
                execRaw(*raw, QStringLiteral("INSERT INTO %1 (vid) VALUES (?)").arg(t), {n});
            for (const QString &t : QStringList{"veskai_glossary", "veskai_expstyle"})
                execRaw(*raw, QStringLiteral("INSERT INTO %1 (title, content) VALUES (?, '')").arg(t), {n});
            execRaw(*raw, "INSERT INTO veskai_sounds (title, content, wavpath16k) VALUES (?, '', '')", {n});
        }
        execRaw(*raw, "COMMIT");
    }
    // Ids were given out as 1 to 150, so position i must hold 150 - i: a list of 100 runs from 150
    // down to 51, a full one down to 1. A QCOMPARE that fails returns from the lambda, not from
    // the test.
    const auto check = [](const QList<QVariantMap> &list, int size) {
        QCOMPARE(list.size(), size);
        for (int i = 0; i < size; ++i)
            QCOMPARE(list[i].value("id").toLongLong(), 150 - i);
    };
    check(m_db->get_video(), 100);
    check(m_db->get_subtitle(), 100);
    check(m_db->get_dub(), 100);
    check(m_db->get_glossary(), 150);
    check(m_db->get_expstyle(), 150);
    check(m_db->get_sounds(), 150);
}

void TestDbRecords::keyedGetNeverLists()
{
    QVERIFY(m_db->add_video({.vid = "a"}) > 0);
    QVERIFY(m_db->add_glossary("g", "c") > 0);
    // A null string and an id of 0 could pass for no key given. These typed reads still treat them
    // as keys that match nothing and do not fall back to a list.
    QVERIFY(!m_db->get_video(QString()));
    QVERIFY(!m_db->get_glossary(0));
    // The generic query does fall back: an invalid QVariant as value drops the condition and lists
    // the table, which is one row here.
    const DbQueryResult listed = m_db->_generic_query("veskai_videos", "vid", QVariant());
    QCOMPARE(std::get<QList<QVariantMap>>(listed).size(), 1);
}

void TestDbRecords::addTimeDefaults()
{
    // The clock is read on both sides of the adds, so a stamp has to lie between the two however
    // long they take.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const qint64 ids[] = {m_db->add_glossary("g", "c"), m_db->add_expstyle("e", "{}"),
                          m_db->add_sounds("s", "c", "w")};
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    const qint64 stamps[] = {m_db->get_glossary(ids[0])->value("add_time").toLongLong(),
                             m_db->get_expstyle(ids[1])->value("add_time").toLongLong(),
                             m_db->get_sounds(ids[2])->value("add_time").toLongLong()};
    for (qint64 stamp : stamps)
        QVERIFY(stamp >= before && stamp <= after);
    QCOMPARE(m_db->get_glossary(m_db->add_glossary("g", "c", 0, 5))->value("add_time").toLongLong(), 5);
    QVERIFY(m_db->add_video({.vid = "v"}) > 0);
    const QVariantMap video = *m_db->get_video(QStringLiteral("v"));
    QCOMPARE(video.value("add_time").toLongLong(), 0);
    QCOMPARE(video.value("totop"), QVariant());
    QCOMPARE(video.value("status").toLongLong(), 0);
    QCOMPARE(video.value("value12"), QVariant(QString("")));
    // An absent key would read as null as well, hence the contains test: picpath is there and
    // null, while value12 defaults to an empty text.
    QVERIFY(video.contains("picpath") && video.value("picpath").isNull());
    QCOMPARE(m_db->get_glossary(ids[0])->value("totop").toLongLong(), 0);
}

void TestDbRecords::unreadableInfoReadsEmpty_data()
{
    QTest::addColumn<QVariant>("stored");
    // Stored forms that give no usable object. The blob is the odd one: its bytes spell an object,
    // but it still has to be passed over.
    QTest::newRow("list") << QVariant("[1, 2]");
    QTest::newRow("not json") << QVariant("abc");
    QTest::newRow("empty") << QVariant("");
    QTest::newRow("null") << QVariant();
    QTest::newRow("json string") << QVariant("\"s\"");
    QTest::newRow("number") << QVariant(5);
    QTest::newRow("blob") << QVariant(QByteArray("{\"a\": 1}"));
}

void TestDbRecords::unreadableInfoReadsEmpty()
{
    QFETCH(QVariant, stored);
    {
        auto raw = openRaw(m_path);
        execRaw(*raw, "INSERT INTO veskai_dubs (vid, info, flowdata) VALUES ('a', ?, ?)", {stored, stored});
    }
    DbLogCapture log;
    const auto record = m_db->get_dub(QStringLiteral("a"));
    QVERIFY(record);
    QStringList columns = db_schema::columns("veskai_dubs");
    columns.removeOne("info");
    columns.removeOne("flowdata");
    QCOMPARE(keysOf(*record), QSet<QString>(columns.begin(), columns.end()));
    QVERIFY(log.lines.isEmpty());
}

// A read starts from the columns, lays the info object over them and then flowdata over that; both
// raw columns are left out. In the first row the title goes from column to A to B, while in the
// second it stops at A because its flowdata has no title.
void TestDbRecords::infoAndFlowdataOverlay()
{
    const QVariantMap info{{"title", "A"}, {"base_name", "片名"}, {"status", 9}};
    QVERIFY(m_db->add_video({.vid = "both", .title = "column", .info = info,
                             .flowdata = QVariantMap{{"title", "B"}, {"tool", "video_to_dub"}}}) > 0);
    QVERIFY(m_db->add_video({.vid = "info only", .title = "column", .info = info,
                             .flowdata = QVariantMap{{"tool", "video_to_trans"}}}) > 0);
    const QVariantMap both = *m_db->get_video(QStringLiteral("both"));
    QCOMPARE(both.value("title"), QVariant("B"));
    QCOMPARE(both.value("tool"), QVariant("video_to_dub"));
    QCOMPARE(both.value("base_name"), QVariant("片名"));
    QCOMPARE(both.value("status").toLongLong(), 9);  // the info object wins over the column
    QVERIFY(!both.contains("info"));
    QVERIFY(!both.contains("flowdata"));
    QCOMPARE(m_db->get_video(QStringLiteral("info only"))->value("title"), QVariant("A"));
}

// The info object is laid over the record first, so its own flowdata entry replaces the column's
// before that is unpacked. The result has k from the nested map and no title B.
void TestDbRecords::infoCarryingFlowdataKey()
{
    const QVariantMap info{{"flowdata", QVariantMap{{"k", "v"}}}};
    QVERIFY(m_db->add_subtitle({.vid = "a", .info = info, .flowdata = QVariantMap{{"title", "B"}}}) > 0);
    const QVariantMap record = *m_db->get_subtitle(QStringLiteral("a"));
    QCOMPARE(record.value("k"), QVariant("v"));
    QVERIFY(record.value("title").isNull());  // the flowdata column was dropped
    QVERIFY(!record.contains("flowdata"));
    QVERIFY(!record.contains("info"));
}

// A list can be stored but has no keys to lay over a record, so reading it back adds nothing;
// flowdata is still unpacked and yields x = 1.
void TestDbRecords::infoListStoredAsArray()
{
    QVERIFY(m_db->add_video({.vid = "a", .info = QVariantList{1, "二"}, .flowdata = "{\"x\": 1}"}) > 0);
    auto raw = openRaw(m_path);
    const QVariantMap row = queryRaw(*raw, "SELECT info, flowdata FROM veskai_videos").value(0);
    QCOMPARE(row.value("info"), QVariant("[1, \"二\"]"));
    QCOMPARE(row.value("flowdata"), QVariant("{\"x\": 1}"));  // a text is stored as given
    const QVariantMap record = *m_db->get_video(QStringLiteral("a"));
    QCOMPARE(record.value("x").toLongLong(), 1);
    QVERIFY(!record.contains("info"));
}

void TestDbRecords::chineseTextRoundTrip()
{
    const QVariantMap info{{"base_name", "中文标题"}, {"md5", "a"},
                           {"nested", QVariantMap{{"说明", QVariantList{"一", "二"}}}}};
    QVERIFY(m_db->add_dub({.vid = "a", .title = "配音草稿", .info = info}) > 0);
    QVERIFY(m_db->update_dubs("a", {{"flowdata", QVariantMap{{"name", "文本配音"}}}}));
    auto raw = openRaw(m_path);
    const QVariantMap row = queryRaw(*raw, "SELECT info, flowdata FROM veskai_dubs").value(0);
    QVERIFY(row.value("info").toString().contains("中文标题"));
    QVERIFY(!row.value("info").toString().contains("\\u"));
    QCOMPARE(row.value("flowdata"), QVariant("{\"name\": \"文本配音\"}"));
    const QVariantMap record = *m_db->get_dub(QStringLiteral("a"));
    for (auto it = info.begin(); it != info.end(); ++it)
        QCOMPARE(record.value(it.key()), it.value());
    QCOMPARE(record.value("title"), QVariant("配音草稿"));
    QCOMPARE(record.value("name"), QVariant("文本配音"));

    const qint64 id = m_db->add_glossary("术语库", "人工智能=AI\n机器学习=ML");
    QCOMPARE(m_db->get_glossary(id)->value("content"), QVariant("人工智能=AI\n机器学习=ML"));
    QCOMPARE(m_db->get_glossary()[0].value("title"), QVariant("术语库"));
}

// content holds a JSON object too, but it is not unpacked as info and flowdata are: the text comes
// back as given and fontsize does not become a key.
void TestDbRecords::expstyleContentStaysText()
{
    const QString style = "{\"fontsize\": 20, \"color\": \"#FFFFFF\"}";
    const qint64 id = m_db->add_expstyle("预设", style);
    const QVariantMap record = *m_db->get_expstyle(id);
    QCOMPARE(record.value("content"), QVariant(style));
    QVERIFY(!record.contains("fontsize"));
}

// QPoint has no JSON form. The add logs a warning and falls back to a string, and what it stores
// is still an object, since base_name can be read back out of it.
void TestDbRecords::unwritableInfoFallsBackAndWrites()
{
    DbLogCapture log;
    const QVariantMap info{{"base_name", "a"}, {"where", QPoint(1, 2)}};
    QVERIFY(m_db->add_video({.vid = "a", .info = info}) > 0);
    QCOMPARE(log.lines.size(), 1);
    QCOMPARE(log.lines[0].first, db_logger::Level::Warning);
    QVERIFY(log.lines[0].second.startsWith("JSON 序列化失败，退回转 string 格式: "));
    QCOMPARE(m_db->get_video(QStringLiteral("a"))->value("base_name"), QVariant("a"));
}

void TestDbRecords::lockedFileIsWaitedFor()
{
    auto holder = openRaw(m_path);
    // Takes the lock at once and before the thread starts, so the add below is sure to meet a
    // locked file.
    execRaw(*holder, "BEGIN EXCLUSIVE");
    // Frees the file after 300 ms. holder is captured by reference, so it has to stay alive and
    // unused by the main thread until the join.
    std::thread release([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        execRaw(*holder, "COMMIT");
    });
    DbLogCapture log;
    const qint64 id = m_db->add_glossary("g", "c");
    // Joined before the checks: a failing QVERIFY returns at once, and destroying a std::thread
    // that is still joinable ends the program.
    release.join();
    QVERIFY(id > 0);
    QVERIFY(log.lines.isEmpty());
}

QTEST_GUILESS_MAIN(TestDbRecords)
#include "tst_dbrecords.moc"
