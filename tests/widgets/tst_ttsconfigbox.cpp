#include "config/appglobal.h"
#include "json/orderedjson.h"
#include "utils/records/ttsconfig.h"
#include "widgets/ttsconfigbox.h"

#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/pushbutton.h"
#include "kit/scrollarea.h"
#include "kit/spinbox.h"
#include "kit/switchbutton.h"
#include "kit/theme.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QPointer>
#include <QTimer>
#include <QTest>

#include <functional>

namespace {

namespace k = records::tts_config::keys;

const QByteArray kDefaults =
    R"({"temperature": 0.8, "top_p": 0.8, "top_k": 30, "repetition_penalty": 10.0, "do_sample": true, )"
    R"("max_tokens": 1500, "emotion_alpha": 1.0, "emotion_vector": "", "use_emotion_text": false, )"
    R"("use_random_emotion": false, "interval_silence_ms": 200, "duration_factor": 1.0, "length_penalty": 0.0, )"
    R"("num_beams": 3})";

ojson::Value json(const QByteArray &text) { return ojson::loads(text).value_or(ojson::Value()); }

// Runs the dialog modally; `act` works it once the run has begun.
int run(TTSconfigBox &box, const std::function<void()> &act)
{
    QTimer::singleShot(0, &box, act);
    return box.exec();
}

int confirmAtOnce(TTSconfigBox &box)
{
    return run(box, [&box] { QTest::mouseClick(box.yesButton, Qt::LeftButton); });
}

// The label text of each row of the parameter form, section rows included.
QStringList rowTexts(const TTSconfigBox &box)
{
    const auto *form = box.findChild<QFormLayout *>();
    QStringList texts;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem *spanning = form->itemAt(row, QFormLayout::SpanningRole);
        QLayoutItem *shown = label ? label : spanning;
        texts << qobject_cast<QLabel *>(shown->widget())->text();
    }
    return texts;
}

}  // namespace

class TestTTSconfigBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void confirmedAtOnceGivesTheDefaults_data();
    void confirmedAtOnceGivesTheDefaults();
    void rowsInTheirOrder();
    void spinBoxRanges_data();
    void spinBoxRanges();
    void prefilling_data();
    void prefilling();
    void resultBackAsInitialValuesReproducesIt();
    void emotionVectorIsTrimmedOnly_data();
    void emotionVectorIsTrimmedOnly();
    void cancellingLeavesNothing_data();
    void cancellingLeavesNothing();
    void resultOutlivesTheRun();
    void rowsKeepTheirHeightInTheCard();
    void cardFollowsTheMainWindow_data();
    void cardFollowsTheMainWindow();

private:
    QWidget m_window;
};

void TestTTSconfigBox::initTestCase()
{
    appglobal.app_self = &m_window;
    m_window.resize(1422, 880);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    kit::setTheme(kit::Theme::Light);
}

void TestTTSconfigBox::init()
{
    appglobal.windowWidth = 1422;
    appglobal.windowHeight = 880;
}

void TestTTSconfigBox::confirmedAtOnceGivesTheDefaults_data()
{
    QTest::addColumn<bool>("handOver");
    QTest::addColumn<QByteArray>("upjson");
    QTest::newRow("nothing handed over") << false << QByteArray();
    QTest::newRow("empty record") << true << QByteArray("{}");
    QTest::newRow("only unknown keys") << true << QByteArray(R"({"speed": 2, "voice": "x"})");
}

void TestTTSconfigBox::confirmedAtOnceGivesTheDefaults()
{
    QFETCH(bool, handOver);
    QFETCH(QByteArray, upjson);
    std::unique_ptr<TTSconfigBox> box = handOver ? std::make_unique<TTSconfigBox>(json(upjson))
                                                 : std::make_unique<TTSconfigBox>();
    QVERIFY(box->result_data.isObject() && box->result_data.members().empty());
    QCOMPARE(confirmAtOnce(*box), 1);
    QCOMPARE(ojson::dumps(box->result_data), kDefaults);
    QCOMPARE(box->result_data.value(k::top_k).kind(), ojson::Value::Kind::Int);
    QCOMPARE(box->result_data.value(k::temperature).kind(), ojson::Value::Kind::Double);
}

void TestTTSconfigBox::rowsInTheirOrder()
{
    TTSconfigBox box;
    QCOMPARE(rowTexts(box),
             (QStringList{"--- Sampling Options ---", "temperature", "top_p", "top_k", "repetition_penalty",
                          "do_sample", "max_tokens", "--- Request Options ---", "emotion_alpha", "emotion_vector",
                          "use_emotion_text", "use_random_emotion", "interval_silence_ms", "duration_factor",
                          "length_penalty", "num_beams"}));
    const auto *form = box.findChild<QFormLayout *>();
    QCOMPARE(qobject_cast<kit::CaptionLabel *>(form->itemAt(0, QFormLayout::SpanningRole)->widget()) != nullptr, true);
    QCOMPARE(form->itemAt(1, QFormLayout::FieldRole)->widget(), box.temperature_input);
    QCOMPARE(form->itemAt(5, QFormLayout::FieldRole)->widget(), box.do_sample_input);
    QCOMPARE(form->itemAt(9, QFormLayout::FieldRole)->widget(), box.emotion_vector_input);
    QCOMPARE(form->itemAt(15, QFormLayout::FieldRole)->widget(), box.num_beams_input);
    QCOMPARE(form->contentsMargins(), QMargins(5, 5, 15, 5));
    QCOMPARE(form->spacing(), 12);
    QCOMPARE(box.emotion_vector_input->placeholderText(), QStringLiteral("v0,v1,v2,v3,v4,v5,v6,v7"));
    QCOMPARE(box.emotion_vector_input->text(), QString());
    QVERIFY(box.do_sample_input->isChecked());
    QVERIFY(!box.use_emotion_text_input->isChecked());
    QVERIFY(!box.use_random_emotion_input->isChecked());

    // Title, description and the scroll area above the rows.
    QCOMPARE(box.viewLayout->count(), 3);
    auto *title = qobject_cast<kit::SubtitleLabel *>(box.viewLayout->itemAt(0)->widget());
    auto *description = qobject_cast<kit::CaptionLabel *>(box.viewLayout->itemAt(1)->widget());
    auto *scroll = qobject_cast<kit::ScrollArea *>(box.viewLayout->itemAt(2)->widget());
    QVERIFY(title && description && scroll);
    QCOMPARE(title->text(), QStringLiteral("配音高级参数配置"));
    QCOMPARE(description->text(), QStringLiteral("若不明白参数的作用请勿修改，保持默认即可"));
    QCOMPARE(description->lightColor(), QColor(0x66, 0x66, 0x66));
    QCOMPARE(description->darkColor(), QColor(0xaa, 0xaa, 0xaa));
    QVERIFY(scroll->widgetResizable());
    QCOMPARE(scroll->styleSheet(), QStringLiteral("background-color: rgba(255, 255, 255, 0);border:none;"));
    QCOMPARE(scroll->widget()->layout(), form);
}

void TestTTSconfigBox::spinBoxRanges_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("value");
    QTest::newRow("temperature") << k::temperature << 0.0 << 2.0 << 0.05 << 0.8;
    QTest::newRow("top_p") << k::top_p << 0.0 << 1.0 << 0.05 << 0.8;
    QTest::newRow("top_k") << k::top_k << 0.0 << 500.0 << 1.0 << 30.0;
    QTest::newRow("repetition_penalty") << k::repetition_penalty << 0.0 << 50.0 << 0.5 << 10.0;
    QTest::newRow("max_tokens") << k::max_tokens << 1.0 << 10000.0 << 1.0 << 1500.0;
    QTest::newRow("emotion_alpha") << k::emotion_alpha << 0.0 << 1.0 << 0.1 << 1.0;
    QTest::newRow("interval_silence_ms") << k::interval_silence_ms << 0.0 << 10000.0 << 1.0 << 200.0;
    QTest::newRow("duration_factor") << k::duration_factor << 0.1 << 5.0 << 0.1 << 1.0;
    QTest::newRow("length_penalty") << k::length_penalty << -10.0 << 10.0 << 0.1 << 0.0;
    QTest::newRow("num_beams") << k::num_beams << 1.0 << 10.0 << 1.0 << 3.0;
}

void TestTTSconfigBox::spinBoxRanges()
{
    QFETCH(QString, key);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(double, value);
    TTSconfigBox box;
    const auto *form = box.findChild<QFormLayout *>();
    QWidget *input = nullptr;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
        if (label && qobject_cast<QLabel *>(label->widget())->text() == key)
            input = form->itemAt(row, QFormLayout::FieldRole)->widget();
    }
    QVERIFY(input);
    if (auto *decimal = qobject_cast<kit::DoubleSpinBox *>(input)) {
        QCOMPARE(decimal->decimals(), 2);
        QCOMPARE(decimal->minimum(), minimum);
        QCOMPARE(decimal->maximum(), maximum);
        QCOMPARE(decimal->singleStep(), step);
        QCOMPARE(decimal->value(), value);
    } else {
        auto *integer = qobject_cast<kit::SpinBox *>(input);
        QVERIFY(integer);
        QCOMPARE(integer->minimum(), int(minimum));
        QCOMPARE(integer->maximum(), int(maximum));
        QCOMPARE(integer->singleStep(), int(step));
        QCOMPARE(integer->value(), int(value));
    }
}

void TestTTSconfigBox::prefilling_data()
{
    QTest::addColumn<QByteArray>("upjson");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("returned");
    QTest::newRow("integer kept") << QByteArray(R"({"top_k": 50})") << k::top_k << QByteArray("50");
    QTest::newRow("integer above its range") << QByteArray(R"({"top_k": 1000})") << k::top_k << QByteArray("500");
    QTest::newRow("integer below its range") << QByteArray(R"({"num_beams": 0})") << k::num_beams << QByteArray("1");
    QTest::newRow("fraction cut toward zero") << QByteArray(R"({"max_tokens": 2.9})") << k::max_tokens << QByteArray("2");
    QTest::newRow("integer beyond int") << QByteArray(R"({"interval_silence_ms": 99999999999})")
                                        << k::interval_silence_ms << QByteArray("10000");
    QTest::newRow("decimal to two places") << QByteArray(R"({"temperature": 0.123})") << k::temperature
                                           << QByteArray("0.12");
    QTest::newRow("decimal below its range") << QByteArray(R"({"length_penalty": -20})") << k::length_penalty
                                             << QByteArray("-10.0");
    QTest::newRow("decimal above its range") << QByteArray(R"({"duration_factor": 7.5})") << k::duration_factor
                                             << QByteArray("5.0");
    QTest::newRow("decimal from a numeric text") << QByteArray(R"({"top_p": "0.35"})") << k::top_p
                                                 << QByteArray("0.35");
    QTest::newRow("decimal from an integer") << QByteArray(R"({"repetition_penalty": 12})") << k::repetition_penalty
                                             << QByteArray("12.0");
    QTest::newRow("switch off by false") << QByteArray(R"({"do_sample": false})") << k::do_sample
                                         << QByteArray("false");
    QTest::newRow("switch off by zero") << QByteArray(R"({"do_sample": 0})") << k::do_sample << QByteArray("false");
    QTest::newRow("switch off by null") << QByteArray(R"({"do_sample": null})") << k::do_sample << QByteArray("false");
    QTest::newRow("switch off by empty list") << QByteArray(R"({"do_sample": []})") << k::do_sample
                                              << QByteArray("false");
    QTest::newRow("switch on by the text 0") << QByteArray(R"({"use_emotion_text": "0"})") << k::use_emotion_text
                                             << QByteArray("true");
    QTest::newRow("switch on by a number") << QByteArray(R"({"use_random_emotion": 2})") << k::use_random_emotion
                                           << QByteArray("true");
    QTest::newRow("vector text as it is") << QByteArray(R"({"emotion_vector": "0,0,1,0,0,0,0,0"})") << k::emotion_vector
                                          << QByteArray(R"("0,0,1,0,0,0,0,0")");
    QTest::newRow("vector from a number") << QByteArray(R"({"emotion_vector": 1.5})") << k::emotion_vector
                                          << QByteArray(R"("1.5")");
}

void TestTTSconfigBox::prefilling()
{
    QFETCH(QByteArray, upjson);
    QFETCH(QString, key);
    QFETCH(QByteArray, returned);
    TTSconfigBox box(json(upjson));
    QCOMPARE(confirmAtOnce(box), 1);
    ojson::Value expected = json(kDefaults);
    expected.insert(key, json(returned));
    QCOMPARE(ojson::dumps(box.result_data), ojson::dumps(expected));
}

void TestTTSconfigBox::resultBackAsInitialValuesReproducesIt()
{
    TTSconfigBox first(json(R"({"top_k": 50, "do_sample": false})"));
    QCOMPARE(first.top_k_input->value(), 50);
    QVERIFY(!first.do_sample_input->isChecked());
    QCOMPARE(first.temperature_input->value(), 0.8);
    QCOMPARE(run(first, [&first] {
        first.temperature_input->setValue(1.35);
        first.length_penalty_input->setValue(-2.5);
        first.use_emotion_text_input->setChecked(true);
        first.emotion_vector_input->setText(QStringLiteral("0,0,0,0,0,0,0.8,0"));
        QTest::mouseClick(first.yesButton, Qt::LeftButton);
    }),
             1);
    QCOMPARE(first.result_data.value(k::temperature).toDouble(), 1.35);

    TTSconfigBox again(first.result_data);
    QCOMPARE(confirmAtOnce(again), 1);
    QCOMPARE(ojson::dumps(again.result_data), ojson::dumps(first.result_data));
}

void TestTTSconfigBox::emotionVectorIsTrimmedOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("returned");
    QTest::newRow("spaces around") << "  0,0,1,0,0,0,0,0 \t" << "0,0,1,0,0,0,0,0";
    QTest::newRow("full-width space") << QString::fromUtf8("\u30000.5,0.5\u3000") << "0.5,0.5";
    QTest::newRow("not eight numbers") << "happy, sad" << "happy, sad";
}

void TestTTSconfigBox::emotionVectorIsTrimmedOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, returned);
    TTSconfigBox box;
    QCOMPARE(run(box, [&] {
        box.emotion_vector_input->setText(typed);
        QTest::mouseClick(box.yesButton, Qt::LeftButton);
    }),
             1);
    QCOMPARE(box.result_data.value(k::emotion_vector).toString(), returned);
}

void TestTTSconfigBox::cancellingLeavesNothing_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("cancel button") << true;
    QTest::newRow("_close") << false;
}

void TestTTSconfigBox::cancellingLeavesNothing()
{
    QFETCH(bool, byButton);
    TTSconfigBox box;
    const int result = run(box, [&] {
        box.top_k_input->setValue(99);
        if (byButton)
            QTest::mouseClick(box.cancelButton, Qt::LeftButton);
        else
            box._close();
    });
    QCOMPARE(result, 0);
    QVERIFY(box.result_data.isObject() && box.result_data.members().empty());
}

void TestTTSconfigBox::resultOutlivesTheRun()
{
    auto *box = new TTSconfigBox;
    QPointer<TTSconfigBox> alive(box);
    QVERIFY(!box->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(confirmAtOnce(*box), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);
    QCOMPARE(ojson::dumps(box->result_data), kDefaults);
    delete box;
}

void TestTTSconfigBox::rowsKeepTheirHeightInTheCard()
{
    // The scroll area gives its rows no more than their minimum heights.
    TTSconfigBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    for (QWidget *input : std::initializer_list<QWidget *>{box.do_sample_input, box.use_emotion_text_input,
                                                          box.use_random_emotion_input, box.emotion_vector_input})
        QVERIFY2(input->height() >= input->sizeHint().height(), qPrintable(input->metaObject()->className()));
    box.reject();
}

void TestTTSconfigBox::cardFollowsTheMainWindow_data()
{
    QTest::addColumn<QVariant>("width");
    QTest::addColumn<QVariant>("height");
    QTest::addColumn<QSize>("card");
    QTest::newRow("1422 x 880") << QVariant(1422) << QVariant(880) << QSize(711, 528);
    QTest::newRow("half to even, down") << QVariant(1421) << QVariant(881) << QSize(710, 529);
    QTest::newRow("half to even, up") << QVariant(1423) << QVariant(880) << QSize(712, 528);
    QTest::newRow("size not known yet") << QVariant(QString()) << QVariant(QString()) << QSize();
}

void TestTTSconfigBox::cardFollowsTheMainWindow()
{
    QFETCH(QVariant, width);
    QFETCH(QVariant, height);
    QFETCH(QSize, card);
    appglobal.windowWidth = width;
    appglobal.windowHeight = height;
    TTSconfigBox box;
    if (card.isValid()) {
        QCOMPARE(box.widget->minimumSize(), card);
        QCOMPARE(box.widget->maximumSize(), card);
    } else {
        QCOMPARE(box.widget->minimumSize(), QSize(0, 0));
    }
    QCOMPARE(box.objectName(), QStringLiteral("TTSconfigBox"));
    QCOMPARE(box.parentWidget(), &m_window);
    QCOMPARE(box.maskColor(), QColor(0, 0, 0, 155));
    QCOMPARE(box.yesButton->text(), QStringLiteral("确定"));
    QCOMPARE(box.cancelButton->text(), QStringLiteral("取消"));
}

QTEST_MAIN(TestTTSconfigBox)
#include "tst_ttsconfigbox.moc"
