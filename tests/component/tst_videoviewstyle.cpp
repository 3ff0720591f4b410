// The video workbench's style-and-export step: the default and remembered style, quick styles,
// colours and fonts, style presets in the database, and the hand-over to a fake export dialog.
#include "bus/videosbus.h"
#include "component/videoview/fontpushbutton.h"
#include "component/videoview/savevideobox.h"
#include "component/videoview/savevideowidget.h"
#include "component/panels/styleexportpanel.h"
#include "component/videoview/subtitleoverlaylabel.h"
#include "component/videoviewfixture.h"
#include "config/appglobal.h"
#include "server/export/assbuilder.h"
#include "server/export/videoexportworker.h"
#include "support/seamfakes.h"
#include "utils/database/dbdatabase.h"
#include "utils/messages/colordialog.h"
#include "utils/messages/dialogrunner.h"
#include "utils/subtitle/fonts.h"
#include "views/videos/view/dubvideoview.h"
#include "widgets/inputbox.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/lineedit.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"
#include "kit/toolbutton.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>

using namespace videoviewfixture;
using testsupport::formPart;

namespace {

const QByteArray kDefaultStyle =
    R"({"font_name": "\u5fae\u8f6f\u96c5\u9ed1", "font_size": 32, "color_hex": "#ffffff", "bg_color_hex": "", )"
    R"("outline_color_hex": "#000000", "outline_width": 3, "is_bold": false, "is_italic": false, "is_underline": false, )"
    R"("margin_v": 50, "alignment": 2, "styleindex": 0, "font_box_index": 0})";

// The style the export panel currently holds, as JSON text. The same form is used for the default
// style check and for the value5 column written on export.
QString styleText(const VideoView &page)
{
    return QString::fromUtf8(ojson::dumps(exportPanel(page)->_get_sub_style_json(), true));
}

// A bold preset with a yellow box and no outline.
QString presetContent(bool bold, int size)
{
    // The delimiter j is needed because the text contains )" after the colours, which would end a
    // plain raw string early. The placeholders are filled below: presetContent(true, 44) gives
    // "font_size": 44 and "is_bold": true.
    static const char *const text =
        R"j({"font_name": "Noto Sans", "font_size": %1, "color_hex": "rgb(255,222,0)", )j"
        R"j("bg_color_hex": "rgb(0,0,0)", "outline_color_hex": "", "outline_width": 4, "is_bold": %2, )j"
        R"j("is_italic": false, "is_underline": true, "margin_v": 70, "alignment": 2, "styleindex": 0, )j"
        R"j("font_box_index": 1})j";
    // Each arg() replaces the lowest placeholder left, so size must come first. JSON needs the
    // words true and false, hence the conversion of the bool to text.
    return QString::fromUtf8(text)
        .arg(size)
        .arg(bold ? QStringLiteral("true") : QStringLiteral("false"));
}

// Stands in for the export dialog: records what it was given and, as told, ends the export run.
class ExportDialog final : public DialogRunner, public ExportWorkerFactory {
public:
    // Both kinds of dialog arrive here, told apart by type. The pointer cast yields null for a
    // title dialog; the reference cast after it throws std::bad_cast for anything else, so an
    // unexpected dialog cannot pass unnoticed.
    int exec(QDialog &dialog) override
    {
        auto *box = dynamic_cast<SaveVideoBox *>(&dialog);
        if (!box) {
            // The title dialog of a new preset.
            auto &input = dynamic_cast<InputBox &>(dialog);
            // Counted before the title is looked at, so a dismissed dialog counts too. An empty
            // title stands for dismissal and returns 0, the value of QDialog::Rejected.
            ++titleRuns;
            if (title.isEmpty())
                return 0;
            // The text goes in before accept(), which sets the result returned to the page, just
            // as a user's confirmation would.
            input._LineEdit->setText(title);
            input.accept();
            return input.result();
        }
        // An unset outcome means the dialog is closed without exporting. Otherwise the widget's
        // finish handler is called directly, so no export has to run.
        ++runs;
        if (outcome)
            box->ui_widget->_on_export_finished(*outcome, QStringLiteral("/tmp/out.mp4"));
        // Deferred, because the caller of exec() is still on the stack and may touch the dialog
        // before control returns to the event loop.
        box->deleteLater();
        return 0;
    }
    // Keeps a copy of the hand-over data for the tests to read. The worker returned is the
    // ordinary one, but this class never starts it.
    std::unique_ptr<VideoExportWorker> create(const QVariantMap &info) override
    {
        videoinfo = info;
        return std::make_unique<VideoExportWorker>(nullptr, info);
    }
    // Three states: empty for closed, false for failed, true for written.
    std::optional<bool> outcome;
    QString title;
    int runs = 0;
    int titleRuns = 0;
    QVariantMap videoinfo;
};

}  // namespace

// Each test gets its own session, an emptied preset table and a known font list from init(). One
// ExportDialog serves as both dialog runner and worker factory, so its counters and captured data
// show what the page asked for.
class TestVideoViewStyle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useFakePlayer(); }
    void init();
    void cleanup();

    void newDraftOpensWithTheDefaultStyle();
    void rememberedStyleAndBrokenOnes_data();
    void rememberedStyleAndBrokenOnes();
    void quickStyleSetsColoursAndOutlineOnly();
    void colourDialogWritesRgba_data();
    void colourDialogWritesRgba();
    void fontIsRememberedByName();
    void missingFontShowsItsStandIn();
    void presetsSavedAndApplied();
    void presetIsRememberedById();

    void handOverKeysInOrder();
    void draftIsDoneOnlyWhenTheExportSucceeds_data();
    void draftIsDoneOnlyWhenTheExportSucceeds();
    void dubbedExportAsksAboutUndubbedRows();
    void nothingToExport();
    void noSubtitlesSwitch();

private:
    // A draft of `rows` transcribed rows opened on the workbench; with none, the page only reads its record.
    std::unique_ptr<VideoView> loadedPage(const QVariantMap &extra = {}, int rows = 2)
    {
        // Fields in extra are put on top of the basic record, which is how a test hands the page a
        // remembered style, preset or font. The folder is the same on every call, so a test that
        // opens a draft twice removes it in between.
        const QVariantMap record = withFields(videoRecord(m_s->tmp.filePath(QStringLiteral("draft"))), extra);
        if (rows > 0)
            return openOnTranscript(*m_s, record, numberedLines(rows));
        // Without rows no transcript is written. Toasts raised while opening are cleared, leaving
        // only those the test itself causes.
        auto page = makePage(m_s->main, record);
        page->show();
        page->add_iteminfo(record);
        m_s->main.clearToasts();
        return page;
    }

    std::unique_ptr<Session> m_s;
    ExportDialog m_export;
    // Both scopes refer to m_export, which therefore has to outlive them; cleanup() ends them
    // explicitly.
    std::unique_ptr<ScopedDialogRunner> m_runnerScope;
    std::unique_ptr<ScopedExportWorkerFactory> m_factoryScope;
};

void TestVideoViewStyle::init()
{
    m_s = gpuSession();
    // Assigning a new value resets the outcome, title, counters and captured data left by the
    // previous test, while the object keeps the address the scopes are given next.
    m_export = ExportDialog();
    m_runnerScope = std::make_unique<ScopedDialogRunner>(m_export);
    m_factoryScope = std::make_unique<ScopedExportWorkerFactory>(m_export);
    // Presets are in a database that other tests also write to. The second half accepts a clearing
    // call that reports failure as long as no preset is left.
    QVERIFY(DbDatabse().clear_all_expstyles() || DbDatabse().get_expstyle().isEmpty());
    // Gives the font list known positions: 微软雅黑 at 0, Noto Sans at 1, DejaVu Serif at 2.
    appglobal.set_chinese_fonts({QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Serif")});
}

// Undoes init() in reverse, so the fakes are uninstalled before the session goes.
void TestVideoViewStyle::cleanup()
{
    m_factoryScope.reset();
    m_runnerScope.reset();
    m_s.reset();
}

void TestVideoViewStyle::newDraftOpensWithTheDefaultStyle()
{
    // Created before the page, unlike in most tests here, because the writes made while opening
    // are what the last two checks look for.
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    auto page = loadedPage();
    QCOMPARE(styleText(*page), QString::fromUtf8(kDefaultStyle));
    QCOMPARE(formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_22"))->currentText(), QStringLiteral("双语-译文在上"));
    QCOMPARE(formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_21"))->currentText(), QStringLiteral("无"));
    QCOMPARE(formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_15"))->currentIndex(), 0);
    QCOMPARE(formPart<kit::CompactSpinBox>(*page, QStringLiteral("CompactSpinBox_2"))->value(), 32);
    QCOMPARE(formPart<kit::CompactSpinBox>(*page, QStringLiteral("CompactSpinBox_3"))->value(), 50);
    QCOMPARE(formPart<kit::CompactSpinBox>(*page, QStringLiteral("CompactSpinBox_4"))->value(), 3);
    QVERIFY(!formPart<kit::PillToolButton>(*page, QStringLiteral("PillToolButton"))->isChecked());
    // The empty box colour is shown by the transparency picture, while the text colour paints its
    // button directly.
    QVERIFY(formPart<QPushButton>(*page, QStringLiteral("pushButton_4"))->styleSheet().contains(QStringLiteral(":/icons/touming")));
    QVERIFY(formPart<QPushButton>(*page, QStringLiteral("pushButton"))->styleSheet().startsWith(QStringLiteral("background-color: #ffffff;")));
    QCOMPARE(page->findChild<QWidget *>(QStringLiteral("frame_10"))->findChildren<FontPushButton *>().size(), 8);
    // Showing the defaults must not count as choosing a preset or a font, so neither column is
    // written.
    QVERIFY(updatesOf(stored, QStringLiteral("selectid5")).isEmpty());
    QVERIFY(updatesOf(stored, QStringLiteral("selectid6")).isEmpty());
}

void TestVideoViewStyle::rememberedStyleAndBrokenOnes_data()
{
    QTest::addColumn<QString>("value5");
    QTest::addColumn<int>("fontSize");
    QTest::newRow("remembered") << presetContent(true, 44) << 44;
    QTest::newRow("not json") << QStringLiteral("{oops") << 32;
    // Valid JSON, yet the expected size is 32 and not 60: an incomplete style is rejected as a
    // whole, not merged into the default.
    QTest::newRow("a key missing") << QStringLiteral(R"({"font_size": 60})") << 32;
}

// The draft's last export style when it can be applied, the default style otherwise.
void TestVideoViewStyle::rememberedStyleAndBrokenOnes()
{
    QFETCH(QString, value5);
    QFETCH(int, fontSize);
    // value5 is the column that holds the draft's last export style as JSON text.
    auto page = loadedPage({{QStringLiteral("value5"), value5}});
    QCOMPARE(formPart<kit::CompactSpinBox>(*page, QStringLiteral("CompactSpinBox_2"))->value(), fontSize);
    // The overlay is checked along with the spin box, since a style could reach one without the
    // other.
    QCOMPARE(overlay(*page)->base_font_size, fontSize);
    if (fontSize == 44) {
        // No outline colour: the box shows 0, the overlay keeps the style's own width.
        QCOMPARE(formPart<kit::CompactSpinBox>(*page, QStringLiteral("CompactSpinBox_4"))->value(), 0);
        QCOMPARE(overlay(*page)->outline_width, 4);
        QVERIFY(formPart<kit::PillToolButton>(*page, QStringLiteral("PillToolButton"))->isChecked());
        QCOMPARE(overlay(*page)->font_name, QStringLiteral("Noto Sans"));
        // The list is not moved by the style's font_box_index.
        QCOMPARE(formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_21"))->currentIndex(), 0);
    }
}

void TestVideoViewStyle::quickStyleSetsColoursAndOutlineOnly()
{
    // Starts from a style that differs from the default in size, margin, weight and font, so a
    // quick style that reset any of them would be noticed.
    auto page = loadedPage({{QStringLiteral("value5"), presetContent(true, 44)}});
    const QList<FontPushButton *> swatches = page->findChild<QWidget *>(QStringLiteral("frame_10"))->findChildren<FontPushButton *>();
    // The second swatch keeps the yellow text but turns the preset's black box into rgba(0,0,0,0)
    // and the outline into 0. Size 44, margin 70, bold and the font name must come through
    // unchanged.
    swatches.at(1)->click();
    const QVariantMap style = exportPanel(*page)->_get_sub_style_json().toVariant().toMap();
    QCOMPARE(style.value("color_hex").toString(), QStringLiteral("rgb(255,222,0)"));
    QCOMPARE(style.value("bg_color_hex").toString(), QStringLiteral("rgba(0,0,0,0)"));
    QCOMPARE(style.value("outline_width").toInt(), 0);
    QCOMPARE(style.value("font_size").toInt(), 44);
    QCOMPARE(style.value("margin_v").toInt(), 70);
    QCOMPARE(style.value("is_bold").toBool(), true);
    QCOMPARE(style.value("font_name").toString(), QStringLiteral("Noto Sans"));
    QVERIFY(formPart<QPushButton>(*page, QStringLiteral("pushButton_4"))->styleSheet().contains(QStringLiteral("touming")));
    // The first swatch brings an outline back, which shows that the 0 before was part of that
    // quick style and not a lasting state.
    swatches.at(0)->click();
    QCOMPARE(formPart<kit::CompactSpinBox>(*page, QStringLiteral("CompactSpinBox_4"))->value(), 3);
    QCOMPARE(overlay(*page)->outline_color_hex, QStringLiteral("rgb(0,0,0)"));
}

void TestVideoViewStyle::colourDialogWritesRgba_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("alpha");
    // The alphas cover opaque, fully transparent and in between, each on a different button with
    // its own key in the style.
    QTest::newRow("text") << "pushButton" << "color_hex" << 255;
    QTest::newRow("box, none") << "pushButton_4" << "bg_color_hex" << 0;
    QTest::newRow("outline") << "pushButton_2" << "outline_color_hex" << 128;
}

void TestVideoViewStyle::colourDialogWritesRgba()
{
    QFETCH(QString, button);
    QFETCH(QString, key);
    QFETCH(int, alpha);
    // Answers the colour dialog without showing it and records the request. It has to be installed
    // before the button is clicked.
    seamfakes::AnsweringColorDialog dialog;
    dialog.answer = QColor(10, 20, 30, alpha);
    const ScopedColorDialog scope(dialog);
    auto page = loadedPage();
    formPart<QPushButton>(*page, button)->click();
    // Alpha is written as an integer from 0 to 255, not as a fraction: the outline case gives
    // "rgba(10, 20, 30, 128)".
    const QString written = QStringLiteral("rgba(10, 20, 30, %1)").arg(alpha);
    QCOMPARE(exportPanel(*page)->_get_sub_style_json().value(key).toString(), written);
    // Only alpha 0 shows the transparency picture; a half-transparent colour still paints the
    // button.
    QCOMPARE(formPart<QPushButton>(*page, button)->styleSheet().contains(QStringLiteral("touming")), alpha == 0);
    QCOMPARE(dialog.asked.size(), 1);
    QVERIFY(dialog.asked[0].caption.startsWith(QStringLiteral("选择")));
    // Without this option the colour dialog would offer no way to choose the alpha that the style
    // stores.
    QVERIFY(dialog.lastOptions.testFlag(QColorDialog::ShowAlphaChannel));
}

// The font is remembered by its name: installing a font moves the positions.
void TestVideoViewStyle::fontIsRememberedByName()
{
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    auto page = loadedPage();
    auto *fonts = formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_15"));
    // Position 2 is DejaVu Serif in the list set by init().
    fonts->setCurrentIndex(2);
    QCOMPARE(overlay(*page)->font_name, QStringLiteral("DejaVu Serif"));
    QCOMPARE(updatesOf(stored, QStringLiteral("selectid6")),
             (QList<QVariantList>{{QStringLiteral("vid-1"), QStringLiteral("selectid6"), QStringLiteral("DejaVu Serif")}}));
    // The first page is closed before the font list and its folder change underneath it.
    page.reset();
    // Arial goes in at 1, moving DejaVu Serif from 2 to 3. A remembered position 2 would now
    // select Noto Sans, so only a remembered name passes the last check.
    appglobal.set_chinese_fonts({QStringLiteral("微软雅黑"), QStringLiteral("Arial"), QStringLiteral("Noto Sans"),
                                 QStringLiteral("DejaVu Serif")});
    // Clears the draft's files, so the second page starts from the record given to it and not from
    // what the first one left.
    m_s->tmp.remove();
    auto reopened = loadedPage({{QStringLiteral("selectid6"), QStringLiteral("DejaVu Serif")}});
    QCOMPARE(formPart<kit::ComboBox>(*reopened, QStringLiteral("ComboBox_15"))->currentText(), QStringLiteral("DejaVu Serif"));
}

// The default style names 微软雅黑, which this machine does not have: the list says so and names
// the installed font that stands in, and the preview and the burn-in both draw with that one.
void TestVideoViewStyle::missingFontShowsItsStandIn()
{
    const QString asked = QStringLiteral("微软雅黑");
    // A precondition of the machine: where the font is installed, the test fails with this message
    // instead of checking something else.
    QVERIFY2(!QFontDatabase::families().contains(asked, Qt::CaseInsensitive), "the test needs the font missing");
    appglobal.set_chinese_fonts(utool::get_all_fonts());
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    auto page = loadedPage();
    const QString standIn = utool::installed_font_family(asked);
    QVERIFY(QFontDatabase::families().contains(standIn));
    QVERIFY(QFontDatabase::writingSystems(standIn).contains(QFontDatabase::SimplifiedChinese));

    auto *fonts = formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_15"));
    // The missing font gets an extra entry at the top, hence one entry more than there are fonts.
    QCOMPARE(fonts->currentIndex(), 0);
    QCOMPARE(fonts->currentText(), QStringLiteral("微软雅黑（未安装，以 ") + standIn + QStringLiteral(" 代替）"));
    QCOMPARE(fonts->count(), appglobal.chinese_fonts().size() + 1);
    // QFontInfo reports the family actually used for drawing, whereas a QFont only repeats the
    // name it was asked for.
    QCOMPARE(QFontInfo(overlay(*page)->preview_font()).family(), standIn);
    const QVariantMap style = exportPanel(*page)->_get_sub_style_json().toVariant().toMap();
    QCOMPARE(style.value("font_name").toString(), asked);  // the style keeps its own name
    QVERIFY(videoexport::ass_header(style).value_or(QString()).contains(QStringLiteral("Style: CustomStyle,") + standIn + QLatin1Char(',')));
    QVERIFY(updatesOf(stored, QStringLiteral("selectid6")).isEmpty());

    // Another font, then the entry of the missing one again: the overlay and the record get names.
    const QString other = appglobal.chinese_fonts().constLast();
    // With the extra entry at 0, the last position is count() - 1 and corresponds to the last font
    // of the list. A mapping that ignored the extra entry would be off by one.
    fonts->setCurrentIndex(fonts->count() - 1);
    QCOMPARE(overlay(*page)->font_name, other);
    fonts->setCurrentIndex(0);
    // The entry's text is the long notice, but the overlay and the record must get the bare font
    // name.
    QCOMPARE(overlay(*page)->font_name, asked);
    // Two choices give two writes in that order; nothing was written before them.
    QCOMPARE(updatesOf(stored, QStringLiteral("selectid6")),
             (QList<QVariantList>{{QStringLiteral("vid-1"), QStringLiteral("selectid6"), other},
                                  {QStringLiteral("vid-1"), QStringLiteral("selectid6"), asked}}));
}

void TestVideoViewStyle::presetsSavedAndApplied()
{
    auto page = loadedPage();
    // Size 40 and bold both differ from the default, so the saved preset can be told from it.
    page->findChild<kit::CompactSpinBox *>(QStringLiteral("CompactSpinBox_2"))->setValue(40);
    formPart<kit::PillToolButton>(*page, QStringLiteral("PillToolButton"))->click();
    // The fake title dialog types this text and accepts.
    m_export.title = QStringLiteral("我的样式");
    // Both spies start before the save, because the preset is chosen and announced during the
    // click.
    QSignalSpy saving(&videosBus, &VideosSignalBus::up_home_dbdata);
    QSignalSpy listsRead(&videosBus, &VideosSignalBus::expstyles_changed);
    formPart<kit::PushButton>(*page, QStringLiteral("PushButton"))->click();
    QCOMPARE(m_export.titleRuns, 1);
    QVERIFY(m_s->main.toasts().contains(QStringLiteral("样式已保存")));
    const QList<QVariantMap> presets = DbDatabse().get_expstyle();
    QCOMPARE(presets.size(), 1);
    QCOMPARE(presets[0].value("title").toString(), QStringLiteral("我的样式"));
    const QString saved = presets[0].value("content").toString();
    // Including the comma and space in the searched text keeps 40 from matching a longer number.
    QVERIFY(saved.contains(QStringLiteral("\"font_size\": 40, ")));
    QVERIFY(saved.contains(QStringLiteral("\"is_bold\": true")));
    QVERIFY(saved.endsWith(QStringLiteral("\"font_box_index\": 0}")));
    // The saved preset is listed and chosen at once, for the draft too, and the other lists hear of it.
    auto *list = formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_21"));
    // The "无" entry plus the new preset.
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentIndex(), 1);
    QCOMPARE(list->currentText(), QStringLiteral("我的样式"));
    // The draft stores this database id, which is independent of the preset's position in the
    // list.
    const qint64 id = presets[0].value("id").toLongLong();
    QCOMPARE(updatesOf(saving, QStringLiteral("selectid4")),
             (QList<QVariantList>{{QStringLiteral("vid-1"), QStringLiteral("selectid4"), id}}));
    QCOMPARE(listsRead.count(), 1);
    QCOMPARE(overlay(*page)->base_font_size, 40);

    // Back to "无": the draft's own (default) style returns, not the one before; then the bold preset.
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    // The style returns to size 32 without bold, so leaving a preset does not keep its values.
    list->setCurrentIndex(0);
    QCOMPARE(overlay(*page)->base_font_size, 32);
    QVERIFY(!formPart<kit::PillToolButton>(*page, QStringLiteral("PillToolButton"))->isChecked());
    list->setCurrentIndex(1);
    QCOMPARE(overlay(*page)->base_font_size, 40);
    QVERIFY(formPart<kit::PillToolButton>(*page, QStringLiteral("PillToolButton"))->isChecked());
    // Going to "无" is a selection as well, so the last write is the one that belongs to the preset
    // chosen again.
    QCOMPARE(updatesOf(stored, QStringLiteral("selectid4")).last().at(2).toLongLong(), id);

    // Updating the chosen preset keeps its place; dismissing the title dialog saves nothing.
    page->findChild<kit::CompactSpinBox *>(QStringLiteral("CompactSpinBox_2"))->setValue(50);
    formPart<kit::PushButton>(*page, QStringLiteral("PushButton"))->click();
    QVERIFY(m_s->main.toasts().contains(QStringLiteral("预设样式已更新")));
    QVERIFY(DbDatabse().get_expstyle()[0].value("content").toString().contains(QStringLiteral("\"font_size\": 50, ")));
    QCOMPARE(list->currentIndex(), 1);
    // With "无" selected the button asks for a title again. The cleared title makes the fake
    // dismiss the dialog, and the preset count must stay at 1.
    list->setCurrentIndex(0);
    m_export.title.clear();
    formPart<kit::PushButton>(*page, QStringLiteral("PushButton"))->click();
    QCOMPARE(DbDatabse().get_expstyle().size(), 1);
}

// The draft names its preset by id: a newer preset ahead of it in the list does not change it.
void TestVideoViewStyle::presetIsRememberedById()
{
    // The two presets differ in size, 44 against 28, so the overlay shows which one was applied
    // even if the list's text were wrong.
    const qint64 older = DbDatabse().add_expstyle(QStringLiteral("旧"), presetContent(true, 44));
    DbDatabse().add_expstyle(QStringLiteral("新"), presetContent(false, 28));
    auto page = loadedPage({{QStringLiteral("selectid4"), older}});
    auto *list = formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_21"));
    QCOMPARE(list->currentText(), QStringLiteral("旧"));
    QCOMPARE(overlay(*page)->base_font_size, 44);
    page.reset();

    // A preset that is gone falls back to "无" and the default style, and is stored so.
    DbDatabse().delete_expstyle(older);
    // The files go as well as the preset, so the draft is opened afresh with an id that no longer
    // matches anything.
    m_s->tmp.remove();
    // The fallback is stored while the page opens, so the spy has to be there first.
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    auto reopened = loadedPage({{QStringLiteral("selectid4"), older}});
    QCOMPARE(formPart<kit::ComboBox>(*reopened, QStringLiteral("ComboBox_21"))->currentText(), QStringLiteral("无"));
    QCOMPARE(overlay(*reopened)->base_font_size, 32);
    // 0 is the stored value for "无"; keeping the old id would leave the draft naming a preset that
    // does not exist.
    QCOMPARE(updatesOf(stored, QStringLiteral("selectid4")).last().at(2).toLongLong(), 0);
}

void TestVideoViewStyle::handOverKeysInOrder()
{
    auto page = loadedPage();
    // The order is read from the JSON value because its members keep their sequence. The
    // QVariantMap captured by the fake sorts its keys and could not show it.
    const ojson::Value info = exportPanel(*page)->_export_videoinfo({}, true, false);
    QStringList keys;
    for (const auto &member : info.members())
        keys << member.first;
    QCOMPARE(keys, (QStringList{"is_dub", "is_sep", "not_subtitle", "item", "expstylejson", "srt_filepath",
                                "srt_data_list", "select_yinhuaduiqi"}));
    // The second half goes through the button and checks what the worker factory was really given.
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton_3"))->click();
    QCOMPARE(m_export.runs, 1);
    QCOMPARE(m_export.videoinfo.value("is_dub").toBool(), false);
    QCOMPARE(m_export.videoinfo.value("srt_filepath").toString(), page->working_file(VideoView::Source::Asr));
    // The two rows loadedPage() creates by default.
    QCOMPARE(m_export.videoinfo.value("srt_data_list").toList().size(), 2);
    QCOMPARE(m_export.videoinfo.value("expstylejson").toMap().value("font_size").toInt(), 32);
    QCOMPARE(m_export.videoinfo.value("item").toMap().value("vid").toString(), QStringLiteral("vid-1"));
    QVERIFY(m_export.videoinfo.value("select_yinhuaduiqi").toMap().isEmpty());
}

void TestVideoViewStyle::draftIsDoneOnlyWhenTheExportSucceeds_data()
{
    QTest::addColumn<int>("outcome");  // -1 closed without exporting, 0 failed, 1 written
    QTest::newRow("closed") << -1;
    QTest::newRow("failed") << 0;
    QTest::newRow("written") << 1;
}

void TestVideoViewStyle::draftIsDoneOnlyWhenTheExportSucceeds()
{
    QFETCH(int, outcome);
    auto page = loadedPage();
    // For -1 the optional stays empty, so the fake closes the dialog without reporting a result; 0
    // becomes false and 1 becomes true.
    if (outcome >= 0)
        m_export.outcome = outcome == 1;
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    // Opening the page may already have shown messages, so only the difference from this count is
    // checked.
    const int asked = m_s->sink.runs;
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton_3"))->click();
    QCOMPARE(m_export.runs, 1);
    // The translation page has no clips and asks nothing about dubbing (a failed export shows
    // its own notice).
    QCOMPARE(m_s->sink.runs, asked + (outcome == 0 ? 1 : 0));
    // The style is stored once in all three cases, including a closed or failed export: it is
    // remembered on opening the dialog, not on success.
    QCOMPARE(updatesOf(stored, QStringLiteral("value5")).size(), 1);
    QCOMPARE(updatesOf(stored, QStringLiteral("value5")).first().at(2).toString(), styleText(*page));
    // Only a written video stores a status. A record without one reads as 0 here, so closed and
    // failed look the same.
    QCOMPARE(updatesOf(stored, QStringLiteral("status")).size(), outcome == 1 ? 1 : 0);
    QCOMPARE(page->record().value("status").toInt(), outcome == 1 ? 1 : 0);
}

void TestVideoViewStyle::dubbedExportAsksAboutUndubbedRows()
{
    // The dubbing page with an alignment chosen, its rows not dubbed yet.
    const QString dir = m_s->tmp.filePath(QStringLiteral("draft"));
    // Built by hand because loadedPage() opens the other kind of page. The transcript must be in
    // the folder before open() reads the draft.
    QVariantMap record = videoRecord(dir);
    record.insert(QStringLiteral("selectid7"), 1);
    writeFile(QDir(dir).filePath(QStringLiteral("asr_subtitle.srt")), srtOf({"line 0", "line 1"}));
    auto page = std::make_unique<DubVideoView>(&m_s->main.window, record);
    page->resize(1235, 760);
    page->show();
    open(*page, record);
    m_s->main.clearToasts();
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    // Declined: the export dialog never opens, yet the style has already been stored by the time
    // the question is asked.
    m_s->sink.answer = 0;
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton_3"))->click();
    QCOMPARE(m_s->sink.content, QStringLiteral("当前字幕还未配音，是否继续仅字幕翻译的视频。"));
    QCOMPARE(m_s->sink.yes, QStringLiteral("导出仅翻译"));
    QCOMPARE(m_export.runs, 0);
    QCOMPARE(updatesOf(stored, QStringLiteral("value5")).size(), 1);
    // Accepted: the export goes ahead with is_dub false, although the page itself remains a
    // dubbing page.
    m_s->sink.answer = 1;
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton_3"))->click();
    QCOMPARE(m_export.runs, 1);
    QCOMPARE(m_export.videoinfo.value("is_dub").toBool(), false);
    QVERIFY(page->dubbing());
}

void TestVideoViewStyle::nothingToExport()
{
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    // No transcript is written, so the page has no rows to hand over.
    auto page = loadedPage({}, 0);
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton_3"))->click();
    QVERIFY(m_s->main.toasts().contains(QStringLiteral("没有字幕内容 无法导出")));
    // The refusal comes before anything else happens: no dialog opens and no style is stored.
    QCOMPARE(m_export.runs, 0);
    QVERIFY(updatesOf(stored, QStringLiteral("value5")).isEmpty());
}

void TestVideoViewStyle::noSubtitlesSwitch()
{
    auto page = loadedPage();
    // Calls the page's handler directly, so the check box itself is not toggled.
    page->on_CheckBox_notsub(true);
    for (const QString &row : {QStringLiteral("frame_11"), QStringLiteral("frame_4"), QStringLiteral("frame_7")})
        QVERIFY(!formPart(*page, row)->isEnabled());
    // With subtitles off, the preview must not show text the exported video would lack.
    QVERIFY(overlay(*page)->isHidden());
    page->on_CheckBox_notsub(false);
    QVERIFY(formPart(*page, QStringLiteral("frame_4"))->isEnabled());
    QVERIFY(!overlay(*page)->isHidden());
    // The export button must be usable after switching subtitles off and on again.
    QVERIFY(formPart(*page, QStringLiteral("PrimaryPushButton_3"))->isEnabled());
}

QTEST_MAIN(TestVideoViewStyle)
#include "tst_videoviewstyle.moc"
