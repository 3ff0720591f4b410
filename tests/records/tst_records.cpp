/*
 * Pins how settings and task records are read, whether they arrive as a parsed JSON value that
 * keeps key order or as a QVariantMap. The first tests fix which values count as set, then the
 * shared readers run on both forms of one record and must agree. Later tests compare the default
 * records with their stored text, read them back through the draft columns, and check the
 * fallbacks each record kind applies to missing, null or empty keys. Tests that depend on a global
 * setting assign it themselves before reading, so they do not rely on the order of the slots.
 */
#include "utils/database/db_taskfields.h"
#include "utils/isset.h"
#include "utils/records/emojson.h"
#include "utils/records/expstylejson.h"
#include "utils/records/flowdata.h"
#include "utils/records/info.h"
#include "utils/records/payload.h"
#include "utils/records/ttstype.h"
#include "utils/records/videoinfo.h"

#include <QJsonObject>
#include <QTest>

#include <cmath>

// Qt Test calls the slot with the _data suffix first and then runs its namesake once per row, so
// the two names must keep matching.
class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void isSetVariant_data();
    void isSetVariant();
    void isSetJson_data();
    void isSetJson();
    void readsAgreeOnBothForms_data();
    void readsAgreeOnBothForms();
    void storedDefaultRecords_data();
    void storedDefaultRecords();
    void storedRecordsReadBack();
    void exportStyleReaderDefaults();
    void payloadRules();
    void videoinfoRows();
    void flowdataFallbacks();
};

// The rule under test: nothing, null, false, numeric zero and empty text, bytes or containers are
// unset. Everything else is set, and a container counts by its size, not by what it holds.
void TestRecords::isSetVariant_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("set");
    QTest::newRow("nothing") << QVariant() << false;
    // This variant is valid and holds a null pointer, so a check of isValid() alone would wrongly
    // call it set.
    QTest::newRow("null") << QVariant::fromValue(nullptr) << false;
    QTest::newRow("false") << QVariant(false) << false;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("0 as qint64") << QVariant::fromValue<qint64>(0) << false;
    QTest::newRow("0 unsigned") << QVariant(0u) << false;
    QTest::newRow("-1") << QVariant(-1) << true;
    QTest::newRow("0.0") << QVariant(0.0) << false;
    QTest::newRow("0.5") << QVariant(0.5) << true;
    // NaN compares unequal to zero, so it lands on the set side.
    QTest::newRow("not a number") << QVariant(std::nan("")) << true;
    QTest::newRow("empty text") << QVariant(QString()) << false;
    // Text counts by its length. QVariant::toBool() would give false for "0", so is_set cannot
    // simply rely on it.
    QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << true;
    QTest::newRow("blank text") << QVariant(QStringLiteral(" ")) << true;
    QTest::newRow("empty bytes") << QVariant(QByteArray()) << false;
    QTest::newRow("empty list") << QVariant(QVariantList()) << false;
    QTest::newRow("list of a zero") << QVariant(QVariantList{0}) << true;
    QTest::newRow("empty map") << QVariant(QVariantMap()) << false;
    // The map's only value is an invalid variant, yet having one key is enough.
    QTest::newRow("map") << QVariant(QVariantMap{{"a", QVariant()}}) << true;
    QTest::newRow("empty JSON object") << QVariant(QJsonObject()) << false;
    QTest::newRow("JSON object") << QVariant(QJsonObject{{"a", 0}}) << true;
}

void TestRecords::isSetVariant()
{
    QFETCH(QVariant, value);
    QFETCH(bool, set);
    QCOMPARE(is_set(value), set);
}

// The same rule for parsed JSON. Rows carry the raw text, so the parser's own types for 0, 0.0 and
// null take part in the test.
void TestRecords::isSetJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("set");
    QTest::newRow("null") << QByteArray("null") << false;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("0.0") << QByteArray("0.0") << false;
    QTest::newRow("3") << QByteArray("3") << true;
    QTest::newRow("empty text") << QByteArray("\"\"") << false;
    QTest::newRow("text 0") << QByteArray("\"0\"") << true;
    QTest::newRow("empty list") << QByteArray("[]") << false;
    QTest::newRow("list of null") << QByteArray("[null]") << true;
    QTest::newRow("empty object") << QByteArray("{}") << false;
    QTest::newRow("object") << QByteArray("{\"a\": 0}") << true;
}

void TestRecords::isSetJson()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, set);
    const std::optional<ojson::Value> v = ojson::loads(json);
    // Must come before the dereference below: a failed QVERIFY leaves the slot, so an unparsed
    // text never reaches is_set.
    QVERIFY(v);
    QCOMPARE(is_set(*v), set);
}

// One record written as JSON text; each row reads it from the order-keeping value and from the
// QVariantMap the same text gives, with the reads of the shared helpers.
void TestRecords::readsAgreeOnBothForms_data()
{
    // The expected results assume the fallbacks the test passes in: "fb" for text and -7 for
    // numbers. A row showing one of these means the stored value was not usable for that read.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("asText");
    QTest::addColumn<qint64>("asInteger");
    QTest::addColumn<double>("asNumber");
    QTest::addColumn<bool>("asFlag");
    QTest::newRow("missing") << "nokey" << "fb" << qint64(-7) << -7.0 << false;
    QTest::newRow("null") << "none" << "fb" << qint64(-7) << -7.0 << false;
    // Empty text is a valid text, so "fb" is not used, but it holds no number, so both numeric
    // reads fall back to -7.
    QTest::newRow("empty text stays empty") << "empty" << "" << qint64(-7) << -7.0 << false;
    QTest::newRow("text 0") << "zero_text" << "0" << qint64(0) << 0.0 << true;
    // The text read keeps the blanks around the number while the numeric reads ignore them: " 12.5
    // " gives 12.5, and 12 as an integer.
    QTest::newRow("numeric text") << "num_text" << " 12.5 " << qint64(12) << 12.5 << true;
    QTest::newRow("integer") << "int" << "42" << qint64(42) << 42.0 << true;
    // The integer read cuts the fraction off and does not round: 0.6 becomes 0, not 1. The flag is
    // still true because the value itself is not zero.
    QTest::newRow("fraction") << "frac" << "0.6" << qint64(0) << 0.6 << true;
    // A double without a fraction keeps its ".0" as text, so 8.0 reads as "8.0", also after the
    // conversion to a QVariantMap.
    QTest::newRow("whole double") << "whole" << "8.0" << qint64(8) << 8.0 << true;
    // False has no text form and gives "fb", yet it is a number: 0, not the fallback -7.
    QTest::newRow("false") << "off" << "fb" << qint64(0) << 0.0 << false;
    QTest::newRow("object") << "obj" << "fb" << qint64(-7) << -7.0 << true;
}

void TestRecords::readsAgreeOnBothForms()
{
    QFETCH(QString, key);
    QFETCH(QString, asText);
    QFETCH(qint64, asInteger);
    QFETCH(double, asNumber);
    QFETCH(bool, asFlag);
    const QByteArray text = R"({"none": null, "empty": "", "zero_text": "0", "num_text": " 12.5 ", "int": 42,
                               "frac": 0.6, "whole": 8.0, "off": false, "obj": {"a": 1}})";
    const ojson::Value json = *ojson::loads(text);
    const QVariantMap map = json.toVariant().toMap();
    for (const records::RecordRef r : {records::RecordRef(json), records::RecordRef(map)}) {
        QCOMPARE(records::text(r, key, "fb"), asText);
        QCOMPARE(records::integer(r, key, -7), asInteger);
        QCOMPARE(records::number(r, key, -7), asNumber);
        QCOMPARE(records::flag(r, key), asFlag);
        // A key that holds null is reported as absent, just like one that is not there.
        QCOMPARE(r.has(key), key != "nokey" && key != "none");
    }
}

// The start records are stored byte for byte by the default JSON writer, keys in their order.
void TestRecords::storedDefaultRecords_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("stored");
    QTest::newRow("tts_type") << db_taskfields::jsonText(records::tts_type::default_record())
                              << R"({"name": "voice", "title": "\u56fa\u5b9a\u97f3\u8272", "clone_path": null})";
    QTest::newRow("emo_json") << db_taskfields::jsonText(records::emo_json::default_record())
                              << R"({"index": 0, "title": "\u4e0e\u53c2\u8003\u97f3\u8272\u76f8\u540c", )"
                                 R"("emotion_alpha": 0.6, "audio": null, "emotion_text": null})";
    QTest::newRow("expstylejson") << db_taskfields::jsonText(records::expstylejson::default_style())
                                  << R"({"font_name": "\u5fae\u8f6f\u96c5\u9ed1", "font_size": 32, )"
                                     R"("color_hex": "#ffffff", "bg_color_hex": "", "outline_color_hex": "#000000", )"
                                     R"("outline_width": 3, "is_bold": false, "is_italic": false, )"
                                     R"("is_underline": false, "margin_v": 50, "alignment": 2})";
}

void TestRecords::storedDefaultRecords()
{
    QFETCH(QString, written);
    QFETCH(QString, stored);
    QCOMPARE(written, stored);
}

// What a restore reads back from the draft columns: the start records' values, and the
// reader rules where a key is missing.
void TestRecords::storedRecordsReadBack()
{
    // Stands in for a draft row: column names mapped to the JSON text that was stored in them.
    const QVariantMap item{{db_taskfields::dubs::tts_type, db_taskfields::jsonText(records::tts_type::default_record())},
                           {db_taskfields::dubs::emo_json, db_taskfields::jsonText(records::emo_json::default_record())}};
    const ojson::Value mode = *db_taskfields::readJson(item, db_taskfields::dubs::tts_type);
    QCOMPARE(records::tts_type::name(mode), records::tts_type::modes::voice);
    QCOMPARE(records::tts_type::title(mode), records::tts_type::titles::voice);
    // Stored as null and read as empty text; QString's comparison does not tell null from empty.
    QCOMPARE(records::tts_type::clone_path(mode), QString());
    const ojson::Value emo = *db_taskfields::readJson(item, db_taskfields::dubs::emo_json);
    QCOMPARE(records::emo_json::emotion_alpha(emo), std::optional<double>(0.6));
    QCOMPARE(records::emo_json::title(emo), records::emo_json::default_title);

    const ojson::Value partial = *ojson::loads(R"({"index": 3, "emotion_alpha": 0, "emotion_text": null})");
    QCOMPARE(records::emo_json::index(partial), qint64(3));
    // A stored weight of 0 is a weight; a missing one is none.
    QCOMPARE(records::emo_json::emotion_alpha(partial), std::optional<double>(0.0));
    // The optional keeps "no weight" apart from a weight of 0, which the line above reads as a
    // value.
    QVERIFY(!records::emo_json::emotion_alpha(ojson::Value::object()));
    QCOMPARE(records::emo_json::index(ojson::Value::object()), qint64(records::emo_json::own_emotion));
    QCOMPARE(records::emo_json::emotion_text(partial), QString());
    // A missing name stays empty; the reader does not put in the default record's voice mode.
    QCOMPARE(records::tts_type::name(ojson::Value::object()), QString());
}

void TestRecords::exportStyleReaderDefaults()
{
    namespace s = records::expstylejson;
    // A record lacking a key takes the export's default, not the default style's value.
    const QVariantMap partial{{s::keys::font_size, 44}, {s::keys::is_bold, 1}, {s::keys::color_hex, QString()}};
    QCOMPARE(s::font_size(partial), qint64(44));
    QCOMPARE(s::font_name(partial), QStringLiteral("微软雅黑"));
    // The default style stores 3 here, but a record without the key gets no outline.
    QCOMPARE(s::outline_width(partial), qint64(0));
    QCOMPARE(s::outline_color_hex(partial), QString());
    QCOMPARE(s::margin_v(partial), qint64(50));
    QCOMPARE(s::alignment(partial), qint64(2));
    QCOMPARE(s::styleindex(partial), qint64(s::translation_above));
    // The flag was stored as the integer 1, not as a boolean.
    QVERIFY(s::is_bold(partial));
    QVERIFY(!s::is_italic(partial));
    // A colour stored empty means none; it does not fall back to white.
    QCOMPARE(s::color_hex(partial), QString());
    QCOMPARE(s::color_hex(QVariantMap()), QStringLiteral("#FFFFFF"));
    // Two defaults for one key: 38 when the size is missing, 32 when the default style was stored.
    QCOMPARE(s::font_size(QVariantMap()), qint64(38));
    QCOMPARE(s::font_size(s::default_style()), qint64(32));
}

void TestRecords::payloadRules()
{
    namespace p = records::payload;
    appglobal.backend = QStringLiteral("cuda");
    QCOMPARE(p::backend(QVariantMap()), QStringLiteral("cuda"));
    // An empty choice counts as no choice, so the global backend applies.
    QCOMPARE(p::backend(QVariantMap{{p::keys::select_backend, QString()}}), QStringLiteral("cuda"));
    QCOMPARE(p::backend(QVariantMap{{p::keys::select_backend, "cpu"}}), QStringLiteral("cpu"));
    // Each of these three stored values gives an empty engine language; other names, such as
    // "Chinese" below, pass through unchanged.
    for (const char *automatic : {"", "Auto", "Duoyuzhong"})
        QCOMPARE(p::engine_language(QVariantMap{{p::keys::language, automatic}}), QString());
    QCOMPARE(p::engine_language(QVariantMap{{p::keys::language, "Chinese"}}), QStringLiteral("Chinese"));
    QCOMPARE(p::duanmaxcount(QVariantMap()), qint64(p::duanmaxcount_auto));
    QCOMPARE(p::duanmaxcount(QVariantMap{{p::keys::duanmaxcount, 24.0}}), qint64(24));
    QVERIFY(!p::audio_sep(QVariantMap{{p::keys::audio_sep, 0}}));
    QVERIFY(p::srt_state(QVariantMap{{p::keys::srt_state, true}}));
}

void TestRecords::videoinfoRows()
{
    namespace v = records::videoinfo;
    // The bare 7 between the two rows is a list entry that is not an object, and the second row
    // lacks its times and has a null successpath.
    const QByteArray text = R"({"is_dub": true, "item": {"vid": "a1", "draftdir": "/d"},
        "select_yinhuaduiqi": {"name": "pauseframe", "title": "t"}, "volume": 150,
        "srt_data_list": [{"row": 0, "start": "00:00:01,000", "end": "00:00:02,000", "text": "Hi",
                           "translation": "你好", "voices": {}, "state": true, "successpath": "/d/a.wav"},
                          7,
                          {"row": 1, "text": "x", "successpath": null, "voices": {}, "state": false,
                           "dub_error": "e"}]})";
    const ojson::Value json = *ojson::loads(text);
    const QVariantMap map = json.toVariant().toMap();
    for (const records::RecordRef r : {records::RecordRef(json), records::RecordRef(map)}) {
        QVERIFY(v::is_dub(r));
        QVERIFY(!v::is_clip(r));
        QCOMPARE(v::yinhuaduiqi_name(r), QStringLiteral("pauseframe"));
        QCOMPARE(records::info::draftdir(v::item(r)), QStringLiteral("/d"));
        QCOMPARE(v::volume(r), std::optional<double>(150));
        // A missing rate gives an empty optional, while the missing pinghua below gives plain 0.0.
        QVERIFY(!v::vad_sample_rate(r));
        QCOMPARE(v::pinghua(r), 0.0);
        const QList<srtrow::srt_row> rows = v::srt_data_list(r);
        // Three entries give two rows, as the 7 is dropped. The check also guards the indexing
        // below, since QCOMPARE leaves the slot on a mismatch.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].successpath, std::optional<QString>("/d/a.wav"));
        QVERIFY(rows[0].state);
        QVERIFY(!rows[1].successpath);
        QCOMPARE(rows[1].dub_error, std::optional<QString>("e"));
    }
}

void TestRecords::flowdataFallbacks()
{
    namespace f = records::flowdata;
    appglobal.color = QStringLiteral("#10B981");
    // Has an empty colour, a number among its formats and no file type, so the checks below show
    // how each of these is filled in or skipped.
    const QVariantMap textCard{{f::keys::flow_name, f::tools::text_to_dub},
                               {f::keys::flow_color, QString()},
                               {f::keys::flow_formats, QVariantList{"srt", 3, "vtt"}},
                               {f::keys::flow_inputjson, QVariantMap{{f::inputjson_keys::title, "输入文本"}}}};
    QCOMPARE(f::flow_color(textCard), QStringLiteral("#10B981"));
    // The entry 3 is left out, not turned into the text "3".
    QCOMPARE(f::flow_formats(textCard), QStringList({"srt", "vtt"}));
    QVERIFY(f::takes_typed_text(textCard));
    // No file type is stored on this card, so audio is derived; the translation card below gets
    // back the subtitle type it stores.
    QCOMPARE(f::typed_text_filetype(textCard), f::filetypes::audio);
    QVERIFY(f::needs_engine(textCard));
    // Its input record is present but empty, which is not enough to take typed text.
    const QVariantMap translation{{f::keys::flow_name, f::tools::srt_to_trans},
                                  {f::keys::flow_inputjson, QVariantMap()},
                                  {f::keys::flow_filetype, f::filetypes::subtitle},
                                  {f::keys::flow_color, "#ffba73"}};
    QVERIFY(!f::takes_typed_text(translation));
    QVERIFY(!f::needs_engine(translation));
    QCOMPARE(f::flow_color(translation), QStringLiteral("#ffba73"));
    QCOMPARE(f::typed_text_filetype(translation), f::filetypes::subtitle);
}

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
