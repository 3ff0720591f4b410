/*
 * Builds one page of sample kit controls, paints it once in the light and once in the dark theme,
 * and saves each result as a PNG for a person to look at. The data function supplies the theme;
 * the test sets it first and only then calls buildSheet(), because colours such as
 * kit::themeColor() are read while the page is built. The page is then shown, covered by a message
 * box and rendered into an image. The assertions cover only the window's exposure, the file save,
 * and the presence and colour of the primary button.
 */
#include "kit/cardwidget.h"
#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/dropdownbutton.h"
#include "kit/fluenticon.h"
#include "kit/flowlayout.h"
#include "kit/hyperlinklabel.h"
#include "kit/iconwidget.h"
#include "kit/infobar.h"
#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/messagebox.h"
#include "kit/pivot.h"
#include "kit/plaintextedit.h"
#include "kit/progressring.h"
#include "kit/pushbutton.h"
#include "kit/separator.h"
#include "kit/slider.h"
#include "kit/spinbox.h"
#include "kit/switchbutton.h"
#include "kit/tablewidget.h"
#include "kit/teachingtip.h"
#include "kit/theme.h"
#include "kit/toolbutton.h"

#include "support/testsupport.h"

#include <QBoxLayout>
#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QTest>

namespace {

// Every kit widget on one page, to be looked at in both themes.
std::unique_ptr<QWidget> buildSheet()
{
    // The page ends up owning everything built here: widgets created without a parent get one when
    // their layout is attached to the page or to a card on it. Returning the unique_ptr therefore
    // hands over the whole tree.
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("sheet"));
    page->resize(1100, 900);
    auto *cols = new QHBoxLayout(page.get());
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    cols->addLayout(left, 1);
    cols->addLayout(right, 1);

    left->addWidget(new kit::TitleLabel(QStringLiteral("字幕翻译 Subtitles")));
    left->addWidget(new kit::SubtitleLabel(QStringLiteral("音色广场")));
    left->addWidget(new kit::StrongBodyLabel(QStringLiteral("本地草稿（3）")));
    left->addWidget(new kit::BodyLabel(QStringLiteral("选择一个工作流，开始创作吧！")));
    auto *caption = new kit::CaptionLabel(QStringLiteral("单行字幕长度超出设定值，将自动切断换行。"));
    caption->setTextColor(QColor(102, 102, 102), QColor(213, 213, 213));
    left->addWidget(caption);
    left->addWidget(new kit::HyperlinkLabel(QUrl(QStringLiteral("https://example.org")), QStringLiteral("查看帮助")));

    // This row belongs to no widget yet, so its buttons stay parentless until
    // left->addLayout(buttons) attaches the row and reparents them to the page. Without that call
    // they would be neither shown nor freed. The tool, toggle and spin box rows below work the
    // same way.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new kit::PushButton(QStringLiteral("取消"), nullptr, kit::FluentIcon::CLOSE));
    buttons->addWidget(new kit::PrimaryPushButton(QStringLiteral("开始配音"), nullptr, kit::FluentIcon::SYNC));
    buttons->addWidget(new kit::TransparentPushButton(QStringLiteral("编辑"), nullptr, kit::FluentIcon::PENCIL_INK));
    auto *pill = new kit::PillPushButton(QStringLiteral("男声"));
    pill->setChecked(true);
    buttons->addWidget(pill);
    left->addLayout(buttons);

    auto *tools = new QHBoxLayout;
    tools->addWidget(new kit::ToolButton(kit::FluentIcon::SETTING));
    tools->addWidget(new kit::TransparentToolButton(kit::FluentIcon::DELETE));
    tools->addWidget(new kit::PrimaryToolButton(kit::FluentIcon::PLAY_SOLID));
    auto *pillTool = new kit::PillToolButton(kit::FluentIcon::HEADPHONE);
    pillTool->setChecked(true);
    tools->addWidget(pillTool);
    auto *drop = new kit::DropDownPushButton(QStringLiteral("导出字幕"), nullptr, kit::FluentIcon::SAVE);
    tools->addWidget(drop);
    auto *split = new kit::SplitPushButton(QStringLiteral("温柔女声"));
    split->setDropIcon(kit::FluentIcon::HEADPHONE);
    tools->addWidget(split);
    left->addLayout(tools);

    auto *toggles = new QHBoxLayout;
    auto *check = new kit::CheckBox(QStringLiteral("全选"));
    // One box checked and the next left unchecked puts both states in the picture.
    check->setChecked(true);
    toggles->addWidget(check);
    toggles->addWidget(new kit::CheckBox(QStringLiteral("保留原声")));
    auto *sw = new kit::SwitchButton;
    sw->setOnText(QStringLiteral("纯净下载"));
    sw->setOffText(QStringLiteral("纯净下载(失败时可开启)"));
    sw->setChecked(true);
    toggles->addWidget(sw);
    left->addLayout(toggles);

    auto *edit = new kit::LineEdit;
    edit->setPlaceholderText(QStringLiteral("请输入关键词"));
    edit->setClearButtonEnabled(true);
    left->addWidget(edit);
    auto *search = new kit::SearchLineEdit;
    search->setText(QStringLiteral("搜索 search"));
    left->addWidget(search);
    auto *password = new kit::PasswordLineEdit;
    password->setText(QStringLiteral("secret"));
    left->addWidget(password);
    // Kept in a variable because the teaching tip at the end points at this combo box.
    auto *combo = new kit::ComboBox;
    combo->addItems({QStringLiteral("智能断句"), QStringLiteral("按标点断句")});
    left->addWidget(combo);
    auto *spins = new QHBoxLayout;
    auto *spin = new kit::SpinBox;
    spin->setValue(18);
    spins->addWidget(spin);
    auto *dspin = new kit::DoubleSpinBox;
    dspin->setValue(1.25);
    spins->addWidget(dspin);
    spins->addWidget(new kit::CompactSpinBox);
    spins->addWidget(new kit::CompactDoubleSpinBox);
    left->addLayout(spins);
    auto *slider = new kit::Slider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(40);
    left->addWidget(slider);
    auto *text = new kit::PlainTextEdit;
    text->setPlainText(QStringLiteral("这是一段需要配音的文本。\nA line of English text."));
    // The fixed height stops the text box from taking the column's spare room, which goes to the
    // stretch below it instead.
    text->setFixedHeight(70);
    left->addWidget(text);
    left->addStretch(1);

    auto *pivot = new kit::Pivot;
    pivot->addItem(QStringLiteral("a"), QStringLiteral("我的音色"));
    pivot->addItem(QStringLiteral("b"), QStringLiteral("音色广场"));
    // Items are selected by the key given first to addItem(), not by the label the user reads.
    pivot->setCurrentItem(QStringLiteral("a"));
    right->addWidget(pivot);
    auto *seg = new kit::SegmentedWidget;
    seg->addItem(QStringLiteral("1"), QStringLiteral("上传视频"));
    seg->addItem(QStringLiteral("2"), QStringLiteral("字幕翻译"));
    seg->addItem(QStringLiteral("3"), QStringLiteral("配音"));
    seg->setCurrentItem(QStringLiteral("2"));
    right->addWidget(seg);

    auto *card = new kit::CardWidget;
    // Passing the card installs the layout at once, so the widgets added to this row become
    // children of the card rather than of the page.
    auto *cardRow = new QHBoxLayout(card);
    auto *icon = new kit::IconWidget(kit::FluentIcon::MICROPHONE);
    icon->setFixedSize(28, 28);
    icon->setFillColor(kit::themeColor());
    cardRow->addWidget(icon);
    cardRow->addWidget(new kit::BodyLabel(QStringLiteral("音频转字幕")));
    cardRow->addWidget(new kit::VerticalSeparator);
    auto *ring = new kit::ProgressRing;
    ring->setValue(65);
    ring->setTextVisible(true);
    ring->setFixedSize(56, 56);
    cardRow->addWidget(ring);
    auto *spinner = new kit::IndeterminateProgressRing(nullptr, false);
    spinner->setFixedSize(40, 40);
    spinner->setStrokeWidth(4);
    spinner->setAngle(120);
    cardRow->addWidget(spinner);
    card->setFixedHeight(80);
    right->addWidget(card);
    auto *bar = new kit::ProgressBar;
    bar->setValue(30);
    right->addWidget(bar);
    right->addWidget(new kit::HorizontalSeparator);

    auto *elevated = new kit::ElevatedCardWidget;
    auto *flow = new kit::FlowLayout(elevated);
    // Walking all() means an icon added to that list appears here without an edit; the tooltip
    // gives its name.
    for (const kit::FluentIcon &ic : kit::FluentIcon::all()) {
        auto *w = new kit::IconWidget(ic);
        w->setFixedSize(20, 20);
        w->setToolTip(ic.name());
        flow->addWidget(w);
    }
    elevated->setMinimumHeight(130);
    right->addWidget(elevated);

    auto *table = new kit::TableWidget;
    // The column count comes first because header labels are applied only to columns that exist.
    // The row count is likewise set before the items are placed.
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({QStringLiteral("开始"), QStringLiteral("结束"), QStringLiteral("原文")});
    table->setRowCount(3);
    for (int r = 0; r < 3; ++r) {
        // With r = 1 the row reads 00:00:01,000, 00:00:01,500 and 第2句字幕: times count from zero,
        // sentences from one. The single-digit pattern holds only while r stays below 10.
        table->setItem(r, 0, new QTableWidgetItem(QStringLiteral("00:00:0%1,000").arg(r)));
        table->setItem(r, 1, new QTableWidgetItem(QStringLiteral("00:00:0%1,500").arg(r)));
        table->setItem(r, 2, new QTableWidgetItem(QStringLiteral("第%1句字幕").arg(r + 1)));
    }
    table->horizontalHeader()->setStretchLastSection(true);
    table->selectRow(1);
    table->setFixedHeight(150);
    right->addWidget(table);
    right->addStretch(1);

    // The three bars take the page as parent and join no layout, so they lie over the columns.
    // Each has its own position along the bottom.
    kit::InfoBar::success(QStringLiteral("成功"), QStringLiteral("已保存到草稿"), Qt::Horizontal, true, -1,
                          kit::InfoBarPosition::BOTTOM_RIGHT, page.get());
    kit::InfoBar::warning(QString(), QStringLiteral("请先选择音色"), Qt::Horizontal, true, -1,
                          kit::InfoBarPosition::BOTTOM_LEFT, page.get());
    kit::InfoBar::error(QString(), QStringLiteral("配音失败"), Qt::Horizontal, false, -1, kit::InfoBarPosition::BOTTOM,
                        page.get());
    kit::TeachingTip::create(combo, QString(), QStringLiteral("单行字幕长度超出设定值"), {}, true, -1,
                             kit::TeachingTipTailPosition::TOP, page.get());
    return page;
}

}  // namespace

class TestContactSheet : public QObject {
    Q_OBJECT
private slots:
    void rendersBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void rendersBothThemes()
    {
        QFETCH(bool, dark);
        // Must precede buildSheet(), which reads the theme colour while creating widgets.
        kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
        auto page = buildSheet();
        // The #sheet selector matches the page's object name alone, so the background does not
        // cascade into the controls.
        page->setStyleSheet(dark ? QStringLiteral("#sheet { background: #202020; }")
                                 : QStringLiteral("#sheet { background: #f3f3f3; }"));
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // A message box over the page, as the dialogs show it.
        kit::MessageBox box(QStringLiteral("提示"), QStringLiteral("确定要删除这条草稿吗？删除后无法恢复。"), page.get());
        // show() returns at once, where exec() would block the test in its own event loop. The box
        // lives on the stack although the page is its parent; being declared after the page, it is
        // destroyed first and the page never deletes it.
        box.show();
        QTest::qWait(50);
        QImage image(page->size(), QImage::Format_ARGB32);
        // The same grey as the sheet's background: #202020 is 32, 32, 32 and #f3f3f3 is 243, 243,
        // 243.
        image.fill(dark ? QColor(32, 32, 32) : QColor(243, 243, 243));
        page->render(&image);
        // VESK_TEST_BIN_DIR has to be a string literal, since it is joined to "/.." at compile
        // time. A file name per theme keeps the second row from overwriting the first.
        const QString out = QDir(QStringLiteral(VESK_TEST_BIN_DIR "/..")).absoluteFilePath(
            dark ? QStringLiteral("kit-contactsheet-dark.png") : QStringLiteral("kit-contactsheet-light.png"));
        QVERIFY(image.save(out));
        // The theme colour shows up on the primary button and selection.
        auto *primary = page->findChild<kit::PrimaryPushButton *>();
        // findChild() looks through direct children before going deeper, so it finds the page's
        // own button, which the layout made a direct child, ahead of one nested inside another
        // widget.
        QVERIFY(primary);
        const QImage shot = primary->grab().toImage();
        // Three pixels below the top edge at mid-width, which stays clear of the centred text.
        const QColor mid = shot.pixelColor(shot.width() / 2, 3);
        const QColor accent = dark ? kit::themeColor().lighter(115) : kit::themeColor();
        // Dark expects the colour lightened by 15%: for #10B981 green goes from 185 to about 213.
        // That gap of 28 exceeds the tolerance of 12, so the plain colour would fail in dark. Blue
        // is not compared.
        QVERIFY2(qAbs(mid.green() - accent.green()) < 12 && qAbs(mid.red() - accent.red()) < 12,
                 qPrintable(mid.name()));
        box.hide();
    }
};

QTEST_MAIN(TestContactSheet)
#include "tst_contactsheet.moc"
