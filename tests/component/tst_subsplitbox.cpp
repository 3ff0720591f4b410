/*
 * Tests the dialog that splits one subtitle line in two by moving its sliders and reading back its
 * labels, preview cards and result. Each dialog is built from a line record with text, translation
 * and start and end in milliseconds; accept() then fills result_data, which is read through the
 * records::subtitle_split helpers, and reject() leaves it empty. The text slider drives the time
 * slider, and the time slider drives the waveform mark and the time labels, but nothing leads back
 * from time to text. The last test uses a preview card alone and on screen, because its height
 * depends on the layout.
 */
#include "component/tables/autoresizingtextedit.h"
#include "component/section/previewcard.h"
#include "component/split/subsplit.h"
#include "component/split/waveformwidget.h"
#include "utils/records/subtitlesplit.h"

#include "support/formcheck.h"
#include "support/formpart.h"

#include "kit/label.h"
#include "kit/pushbutton.h"
#include "kit/slider.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTest>

using testsupport::formPart;

namespace split = records::subtitle_split;

namespace {

// A dialog on the heap, released by the test.
class Box {
public:
    explicit Box(const QVariantMap &upjson) : m_box(new SubtitleSplitBox(nullptr, upjson)) {}
    // If the dialog has already been deleted, the QPointer is null and this delete does nothing.
    ~Box() { delete m_box.data(); }
    // Const, yet it returns a pointer to a mutable dialog, so tests can drive the dialog through a
    // const Box.
    SubtitleSplitBox *operator->() const { return m_box.data(); }
    SubtitleSplitBox &operator*() const { return *m_box; }
    // The name has to exist in the form: formPart() gives null for a missing part, and the result
    // is dereferenced here unchecked.
    QString text(const char *name) const { return formPart<QLabel>(*m_box, name)->text(); }
    // Reads the editor directly, so spaces at the cut stay visible; the card's get_text() would
    // trim them.
    QString card(const char *name) const { return formPart<PreviewCard>(*m_box, name)->text_edit->toPlainText(); }
    QSlider *slider(const char *name) const { return formPart<QSlider>(*m_box, name); }

private:
    QPointer<SubtitleSplitBox> m_box;
};

QVariantMap line(const QString &text, const QString &translation, qint64 start, qint64 end)
{
    return split::line(text, translation, start, end);
}

}  // namespace

class TestSubtitleSplitBox : public QObject {
    Q_OBJECT
private slots:
    void formHasItsPartsAndTexts()
    {
        // The expected labels follow from this line: four characters are cut at 2/4, and half of
        // the 2500 ms is 1250 ms, so each part lasts 1.25 s and the split point is 1.00 + 1.25 =
        // 2.25 s.
        const Box box(line(QStringLiteral("你好世界"), QStringLiteral("hello"), 1000, 3500));
        using formcheck::Expected;
        const QList<Expected> table{
            {"SubtitleSplitContent", "QWidget"},
            {"contentLayout", "QVBoxLayout"},
            {"titleLabel", "kit::SubtitleLabel", "拆分字幕"},
            {"separator", "kit::HorizontalSeparator"},
            {"textSplitTitle", "kit::StrongBodyLabel", "文字拆分位置"},
            {"textSliderRow", "QHBoxLayout"},
            {"text_slider", "kit::Slider"},
            {"text_pos_label", "kit::BodyLabel", "2/4"},
            {"origPreviewTitle", "kit::BodyLabel", "原文预览"},
            {"origCardsRow", "QHBoxLayout"},
            {"orig_card1", "PreviewCard"},
            {"orig_card2", "PreviewCard"},
            {"trans_section", "QWidget"},
            {"transPreviewTitle", "kit::BodyLabel", "翻译预览"},
            {"trans_card1", "PreviewCard"},
            {"trans_card2", "PreviewCard"},
            {"audioTitle", "kit::StrongBodyLabel", "音频试听调整"},
            {"play_audio_btn", "kit::PushButton", "试听当前片段"},
            {"waveformSlot", "QVBoxLayout"},
            {"timeSplitTitle", "kit::StrongBodyLabel", "时间拆分点"},
            {"timeSliderRow", "QHBoxLayout"},
            {"start_time_label", "kit::CaptionLabel", "0:01.00"},
            {"time_slider", "kit::Slider"},
            {"end_time_label", "kit::CaptionLabel", "0:03.50"},
            {"partTimesRow", "QHBoxLayout"},
            {"part1_time_label", "kit::CaptionLabel", "第一部分: 0:01.25"},
            {"split_point_label", "kit::CaptionLabel", "0:02.25"},
            {"part2_time_label", "kit::CaptionLabel", "第二部分: 0:01.25"},
        };
        QCOMPARE(formcheck::mismatches(*box, table), QStringList());
        QCOMPARE(formcheck::autoConnectedHooks(*box), QStringList());

        QCOMPARE(box->yesButton->text(), QStringLiteral("确认拆分"));
        QCOMPARE(box->cancelButton->text(), QStringLiteral("取消"));
        QCOMPARE(box->maskColor(), QColor(0, 0, 0, 155));
        QCOMPARE(box->widget->width(), 600);
        QCOMPARE(box->widget->objectName(), QStringLiteral("subtitle_split_box"));
        QCOMPARE(formPart<PreviewCard>(*box, "orig_card1")->tagTitle(), QStringLiteral("第一部分"));
        QCOMPARE(formPart<PreviewCard>(*box, "trans_card2")->tagTitle(), QStringLiteral("第二部分"));
        QCOMPARE(formPart<QLabel>(*box, "text_pos_label")->width(), 40);
        // There is exactly one waveform in the dialog, and it is the one that the member points
        // to.
        QCOMPARE(box->findChildren<WaveformWidget *>(), QList<WaveformWidget *>{box->waveform_widget});
        QVERIFY(!box->testAttribute(Qt::WA_DeleteOnClose));  // its halves are read after exec()
    }

    void noTranslationRowWithoutTranslation()
    {
        const Box box(line(QStringLiteral("abc"), QString(), 0, 1000));
        // Without a translation the section is not built at all, rather than hidden, so code that
        // looks up its parts has to expect null. Both halves still give an empty translation.
        QVERIFY(!formPart<QWidget>(*box, "trans_section"));
        QVERIFY(!formPart<PreviewCard>(*box, "trans_card1"));
        box->accept();
        QCOMPARE(split::translation(split::part1(*box->result_data)), QString());
        QCOMPARE(split::translation(split::part2(*box->result_data)), QString());
    }

    // Untouched sliders cut the text half-way and the time in proportion; confirming hands
    // exactly these cuts back.
    void startingCuts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("posLabel");
        QTest::addColumn<QString>("part1Label");
        QTest::addColumn<QString>("part2Label");
        QTest::addColumn<qint64>("split");
        QTest::newRow("four characters on 2500 ms")
            << "abcd" << qint64(2500) << "2/4" << "第一部分: 0:01.25" << "第二部分: 0:01.25" << qint64(1250);
        // Half of three characters is rounded down to 1, and 1000 * 1 / 3 gives 333 ms. The second
        // part is 667 ms and is shown rounded, as 0.67.
        QTest::newRow("three characters on 1000 ms")
            << "abc" << qint64(1000) << "1/3" << "第一部分: 0:00.33" << "第二部分: 0:00.67" << qint64(333);
    }
    void startingCuts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, end);
        QFETCH(QString, posLabel);
        QFETCH(QString, part1Label);
        QFETCH(QString, part2Label);
        // Declares a local variable named split. The calls to split::part1 below still reach the
        // namespace alias, because a name in front of "::" is looked up without regard to
        // variables.
        QFETCH(qint64, split);
        const Box box(line(text, QString(), 0, end));
        QCOMPARE(box.text("text_pos_label"), posLabel);
        QCOMPARE(box.text("part1_time_label"), part1Label);
        QCOMPARE(box.text("part2_time_label"), part2Label);
        QCOMPARE(box->waveform_widget->current_offset, split);
        QVERIFY(!box->result_data);
        box->accept();
        const QVariantMap p1 = split::part1(*box->result_data);
        const QVariantMap p2 = split::part2(*box->result_data);
        // The two halves joined give the input again, so no character is lost or doubled at the
        // cut.
        QCOMPARE(split::text(p1) + split::text(p2), text);
        QCOMPARE(split::end_ms(p1), split);
        QCOMPARE(split::start_ms(p2), split);
    }

    // The text drives the time in proportion; the time and the mark move freely afterwards.
    void controlsAreCoupled()
    {
        const Box box(line(QStringLiteral("一二三四五"), QStringLiteral("abcdefghij"), 10000, 15000));
        QSlider *text = box.slider("text_slider");
        QSlider *time = box.slider("time_slider");
        QCOMPARE(text->minimum(), 1);
        // The maximum is the full length, so the second half may be empty; the minimum of 1 keeps
        // at least one character in the first.
        QCOMPARE(text->maximum(), 5);
        // The slider counts milliseconds from the start of the line, not from the start of the
        // recording: 15000 - 10000 = 5000.
        QCOMPARE(time->maximum(), 5000);

        // 4 of 5 characters is four fifths, so the translation is cut at 8 of 10, the time at 4000
        // of 5000 ms, and the split point reads 10 + 4 = 14 s.
        text->setValue(4);
        QCOMPARE(box.card("orig_card1"), QStringLiteral("一二三四"));
        QCOMPARE(box.card("orig_card2"), QStringLiteral("五"));
        QCOMPARE(box.card("trans_card1"), QStringLiteral("abcdefgh"));
        QCOMPARE(time->value(), 4000);
        QCOMPARE(box.text("split_point_label"), QStringLiteral("0:14.00"));

        // Moving the time changes the mark and the part lengths, here 5000 - 1500 = 3500 ms for
        // the second, and leaves the text cut at 4.
        time->setValue(1500);
        QCOMPARE(text->value(), 4);
        QCOMPARE(box->waveform_widget->current_offset, 1500);
        QCOMPARE(box.text("part2_time_label"), QStringLiteral("第二部分: 0:03.50"));

        // A fixed width makes the press computable: x = 100 of 500 px is a fifth of the line, so
        // 1000 ms.
        box->waveform_widget->resize(500, 70);
        QTest::mousePress(box->waveform_widget, Qt::LeftButton, {}, QPoint(100, 30));
        QCOMPARE(time->value(), 1000);
        QCOMPARE(box.text("split_point_label"), QStringLiteral("0:11.00"));
        QCOMPARE(text->value(), 4);

        text->setValue(1);
        QCOMPARE(time->value(), 1000);
        // Moving the text again overrides a time set by hand. The step to 1 lands on the 1000 ms
        // already set, so it is this step to 2 that shows the time following.
        text->setValue(2);
        QCOMPARE(time->value(), 2000);

        box->accept();
        const QVariantMap p1 = split::part1(*box->result_data);
        QCOMPARE(split::text(p1), QStringLiteral("一二"));
        QCOMPARE(split::translation(p1), QStringLiteral("abcd"));
        // The result holds absolute times: 10000 + 2000. The outer ends of the line stay at 10000
        // and 15000.
        QCOMPARE(split::end_ms(p1), 12000);
        QCOMPARE(split::start_ms(split::part1(*box->result_data)), 10000);
        QCOMPARE(split::end_ms(split::part2(*box->result_data)), 15000);
    }

    // The halves come from the sliders only: the cards cannot take typing.
    void cardsAreReadOnly()
    {
        const Box box(line(QStringLiteral("ab cd"), QStringLiteral("xy"), 0, 1000));
        for (const char *name : {"orig_card1", "orig_card2", "trans_card1", "trans_card2"})
            QVERIFY2(formPart<PreviewCard>(*box, name)->text_edit->isReadOnly(), name);
        QCOMPARE(box.card("orig_card1"), QStringLiteral("ab"));
        QCOMPARE(box.card("orig_card2"), QStringLiteral(" cd"));  // shown as cut
        box->accept();
        // The result is trimmed although the card shows the space: the cut after 2 of 5 characters
        // leaves " cd", and "cd" is stored.
        QCOMPARE(split::text(split::part2(*box->result_data)), QStringLiteral("cd"));
    }

    void emptyTextAndEmptySpan()
    {
        const Box box(line(QString(), QStringLiteral("译文"), 2000, 2000));
        // A line with equal start and end counts as 1 ms long, so the proportions are not taken
        // over a length of zero.
        QCOMPARE(box->total_duration, 1);
        QSlider *text = box.slider("text_slider");
        QCOMPARE(text->minimum(), 1);
        QCOMPARE(text->maximum(), 1);
        // The slider stays at its minimum of 1 even without characters, hence "1/0". The whole
        // translation then goes to the first half.
        QCOMPARE(box.text("text_pos_label"), QStringLiteral("1/0"));
        QCOMPARE(box.card("orig_card1"), QString());
        QCOMPARE(box.card("trans_card1"), QStringLiteral("译文"));
        box->accept();
        QCOMPARE(split::translation(split::part1(*box->result_data)), QStringLiteral("译文"));
        QCOMPARE(split::end_ms(split::part2(*box->result_data)), 2000);
    }

    void cancelLeavesNoResult()
    {
        Box box(line(QStringLiteral("abc"), QString(), 0, 1000));
        box->reject();
        QVERIFY(!box->result_data);
    }

    void withoutAudioThePreviewStartsNothing()
    {
        const Box box(line(QStringLiteral("abc"), QString(), 0, 1000));
        formPart<QPushButton>(*box, "play_audio_btn")->click();
        // An unchanged caption shows that the button did not switch to a playing state, in
        // addition to what the player itself reports.
        QCOMPARE(formPart<QPushButton>(*box, "play_audio_btn")->text(), QStringLiteral("试听当前片段"));
        QVERIFY(box->media_player->playbackState() != QMediaPlayer::PlayingState);
    }

    void cardHeightFollowsItsLines()
    {
        PreviewCard card(QStringLiteral("第一部分"));
        card.resize(300, 200);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        AutoResizingTextEdit *box = card.text_edit;
        QCOMPARE(box->placeholderText(), QStringLiteral("（空）"));
        // 49 px is the height of the empty box and 80 px is its limit; the checks below move
        // between these two.
        QCOMPARE(box->height(), 49);
        QCOMPARE(card.tag_label->lightColor(), QColor(128, 128, 128));

        // Filling the card from code must not emit textChanged, so the spy has to be still empty
        // after all five texts.
        QSignalSpy changed(box, &QPlainTextEdit::textChanged);
        int previous = 0;
        for (int lines = 1; lines <= 5; ++lines) {
            card.set_text(QStringList(lines, QStringLiteral("x")).join(QLatin1Char('\n')));
            // The box grows with its lines, each shown whole; past its tallest the rest is there
            // to scroll to, and the bar says so.
            QVERIFY(box->height() <= 80 && (box->height() > previous || box->height() == 80));
            previous = box->height();
            // Retried because the bar may appear only after the layout has caught up. It must be
            // visible exactly when the box has reached 80 px, and not before.
            QTRY_VERIFY2(box->verticalScrollBar()->isVisible() == (box->height() == 80),
                         qPrintable(QStringLiteral("%1 lines, %2 px").arg(lines).arg(box->height())));
        }
        QVERIFY(changed.isEmpty());

        // A long run without spaces wraps inside the box instead of widening it.
        card.set_text(QString(40, QLatin1Char('m')));
        QCOMPARE(box->width(), 300);
        const int wide = box->height();
        QVERIFY(wide > 49 && wide < 80);
        // The same 40 characters need more rows at 120 px than at 300 px, so the box has to grow
        // on a resize too, not only when its text is set.
        card.resize(120, 200);
        QTRY_VERIFY(box->height() > wide);
        QVERIFY(box->height() <= 80);

        card.set_text(QStringLiteral("  abc \n"));
        QCOMPARE(card.get_text(), QStringLiteral("abc"));
    }
};

QTEST_MAIN(TestSubtitleSplitBox)
#include "tst_subsplitbox.moc"
