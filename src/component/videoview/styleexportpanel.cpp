// The style-and-export step of the video workbench; the subtitle overlay holds the current style.
#include "component/videoview/styleexportpanel.h"

#include "bus/videosbus.h"
#include "component/videoview/fontpushbutton.h"
#include "component/videoview/savevideobox.h"
#include "component/videoview/savevideowidget.h"
#include "component/videoview/subtitleoverlaylabel.h"
#include "component/videoview/videoview.h"
#include "component/videoview/videoviewform.h"
#include "component/videoview/videoviewstyle.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "config/gui/myfluenticon.h"
#include "utils/clock.h"
#include "utils/database/db_taskfields.h"
#include "utils/database/dbdatabase.h"
#include "utils/messages/colordialog.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/expstylejson.h"
#include "utils/records/inputjson.h"
#include "utils/records/listrow.h"
#include "utils/records/videoinfo.h"
#include "utils/isset.h"
#include "utils/subtitle/fonts.h"
#include "utils/subtitle/utoolcolor.h"
#include "widgets/inputbox.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/dropdownbutton.h"
#include "kit/label.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"
#include "kit/toolbutton.h"

#include <QFileInfo>
#include <QSignalBlocker>

#include <algorithm>

namespace {

namespace style = records::expstylejson;

const QString kNone = QStringLiteral("无");

// The keys `_apply_expstyle` cannot do without.
const QStringList &required_keys()
{
    // The font name, alignment and the two list positions are not in this list, so a stored style
    // without them still applies.
    static const QStringList keys{style::keys::color_hex,     style::keys::bg_color_hex, style::keys::outline_color_hex,
                                  style::keys::outline_width, style::keys::font_size,    style::keys::margin_v,
                                  style::keys::is_bold,       style::keys::is_underline, style::keys::is_italic};
    return keys;
}

}  // namespace

// Nothing is wired here. _init_export() fills the widgets and connects them, and it reads
// page.item, so the draft must be in place before it is called.
StyleExportPanel::StyleExportPanel(QObject *parent, Ui_VideoViewForm &form_, SubtitleOverlayLabel &overlay,
                                   const Page &page_)
    : QObject(parent), form(form_), subtitle_overlay(overlay), page(page_)
{
}

// The entries hold just three colours and an outline width. They would fail the required_keys()
// test, which is why they go through _on_click_yushestyle() and not _apply_expstyle(). The first
// has a visible outline, 3 wide; the others pair a transparent outline with width 0.
QList<QVariantMap> StyleExportPanel::yushefontList()
{
    const auto row = [](const char *color, const char *bg, const char *outline, int width) {
        return QVariantMap{{style::keys::color_hex, QString::fromLatin1(color)},
                           {style::keys::bg_color_hex, QString::fromLatin1(bg)},
                           {style::keys::outline_color_hex, QString::fromLatin1(outline)},
                           {style::keys::outline_width, width}};
    };
    return {row("rgb(255,255,255)", "rgba(0,0,0,0)", "rgb(0,0,0)", 3),
            row("rgb(255,222,0)", "rgba(0,0,0,0)", "rgba(0,0,0,0)", 0),
            row("rgb(254,138,128)", "rgba(0,0,0,0)", "rgba(0,0,0,0)", 0),
            row("rgb(255,255,255)", "rgb(0,0,0)", "rgba(0,0,0,0)", 0),
            row("rgb(0,0,0)", "rgb(255,255,255)", "rgba(0,0,0,0)", 0),
            row("rgb(0,0,0)", "rgb(255,222,0)", "rgba(0,0,0,0)", 0),
            row("rgb(255,255,255)", "rgb(167,79,89)", "rgba(0,0,0,0)", 0),
            row("rgb(105,240,174)", "rgb(0,0,0)", "rgba(0,0,0,0)", 0)};
}

int StyleExportPanel::font_position(const QVariant &stored) const
{
    // Remembered by name: positions move when fonts are installed or removed. A number is a
    // draft stored before, read as the position it was.
    if (stored.typeId() == QMetaType::QString) {
        const int found = int(appglobal.chinese_fonts().indexOf(stored.toString()));
        // A font that is no longer in the list gives -1, which becomes 0, the first entry.
        return std::max(found, 0);
    }
    // Read from page.item and not from `stored`, whose type alone matters here; both calls pass
    // that same field.
    return int(db_taskfields::position(page.item, db_taskfields::videos::font));
}

void StyleExportPanel::_init_export()
{
    for (const QVariantMap &quick : yushefontList()) {
        auto *swatch = new FontPushButton(form.frame_10, quick.value(style::keys::bg_color_hex).toString(),
                                          quick.value(style::keys::color_hex).toString());
        form.horizontalLayout_19->addWidget(swatch);
        // The lambda keeps its own copy of `quick`, because the list it comes from is gone once
        // the loop ends.
        connect(swatch, &QAbstractButton::clicked, this, [this, quick] { _on_click_yushestyle(quick); });
    }
    form.horizontalLayout_19->addStretch(1);

    form.PrimaryPushButton_3->setIcon(MyFluentIcon::OUTPUT.colored(QColor(0xff, 0xff, 0xff), QColor(0, 0, 0)));
    form.PrimaryPushButton_3->setIconSize(QSize(16, 16));
    connect(form.PrimaryPushButton_3, &QAbstractButton::clicked, this, &StyleExportPanel::on_PrimaryPushButton_3);

    form.ComboBox_22->clear();
    // The position in this list is what gets stored, as burn_in_layout in the draft and as
    // styleindex in the style record. Reordering the entries would change the meaning of saved
    // drafts.
    form.ComboBox_22->addItems({QStringLiteral("双语-译文在上"), QStringLiteral("单语-仅译文"), QStringLiteral("双语-原文在上"),
                           QStringLiteral("单语-仅原文")});
    // Four short entries: the box keeps room for the longest, and the font box beside it, whose
    // entries can be long, is the one that yields (it elides and shows the whole name as a tip).
    const int layoutWidth = form.ComboBox_22->sizeHint().width();
    // The maximum is raised before the minimum is set, so the two limits never cross: a hint of
    // 150 against a maximum of 120 makes both 150.
    form.ComboBox_22->setMaximumWidth(std::max(layoutWidth, form.ComboBox_22->maximumWidth()));
    form.ComboBox_22->setMinimumWidth(layoutWidth);
    // Connected before the stored position is restored, so that a text change caused by the
    // restore is passed on. The slot that saves the index is connected after it, so restoring does
    // not write the value back.
    connect(form.ComboBox_22, &kit::ComboBox::currentTextChanged, this, &StyleExportPanel::layout_text_changed);
    form.ComboBox_22->setCurrentIndex(int(db_taskfields::position(page.item, db_taskfields::videos::burn_in_layout)));
    connect(form.ComboBox_22, &kit::ComboBox::currentIndexChanged, this, [this](int index) {
        emit videosBus.up_home_dbdata(page.vid, db_taskfields::videos::burn_in_layout, index);
    });

    // The font scan runs only while the shared list is empty; its result is kept in appglobal for
    // later use.
    if (appglobal.chinese_fonts().isEmpty())
        appglobal.set_chinese_fonts(utool::get_all_fonts());
    form.ComboBox_15->clear();
    form.ComboBox_15->addItems(appglobal.chinese_fonts());
    // Selected before the two connections below, so showing the stored font neither changes the
    // overlay nor saves anything.
    form.ComboBox_15->setCurrentIndex(font_position(page.item.value(db_taskfields::videos::font)));
    connect(form.ComboBox_15, &kit::ComboBox::currentTextChanged, this, &StyleExportPanel::on_ComboBox_15_text_changed);
    connect(form.ComboBox_15, &kit::ComboBox::currentTextChanged, this, [this](const QString &name) {
        emit videosBus.up_home_dbdata(page.vid, db_taskfields::videos::font, _font_of_entry(name));
    });

    const QColor black(0, 0, 0);
    const QColor white(0xff, 0xff, 0xff);
    form.PillToolButton->setIcon(MyFluentIcon::BOLD.colored(black, white));
    form.PillToolButton->setToolTip(QStringLiteral("字体加粗"));
    // Bold listens to clicked, which setChecked() does not emit, while underline and italic listen
    // to toggled, which it does. Bold set by _apply_expstyle() therefore gets to the overlay only
    // with the style given to update_preview_style().
    connect(form.PillToolButton, &QAbstractButton::clicked, &subtitle_overlay, &SubtitleOverlayLabel::set_bold);
    form.PillToolButton_2->setIcon(MyFluentIcon::UNDERLINE.colored(black, white));
    form.PillToolButton_2->setToolTip(QStringLiteral("字体加下划线"));
    connect(form.PillToolButton_2, &QAbstractButton::toggled, &subtitle_overlay, &SubtitleOverlayLabel::set_underline);
    form.PillToolButton_3->setIcon(MyFluentIcon::ITALIC.colored(black, white));
    form.PillToolButton_3->setToolTip(QStringLiteral("字体倾斜"));
    connect(form.PillToolButton_3, &QAbstractButton::toggled, &subtitle_overlay, &SubtitleOverlayLabel::set_italic);

    // These connections have to exist before the first style is applied below, because
    // _apply_expstyle() sets the spin boxes and relies on valueChanged to pass the numbers to the
    // overlay.
    connect(form.CompactSpinBox_2, &QSpinBox::valueChanged, &subtitle_overlay, &SubtitleOverlayLabel::set_font_size);
    connect(form.CompactSpinBox_3, &QSpinBox::valueChanged, &subtitle_overlay, &SubtitleOverlayLabel::set_margin_v);
    connect(form.CompactSpinBox_4, &QSpinBox::valueChanged, &subtitle_overlay, &SubtitleOverlayLabel::set_outline_width);

    _get_expstyle_box();
    // _get_expstyle_box() fills the list with its signals blocked, so the first style is applied
    // by a direct call. The list's own signal is connected further down, which keeps this from
    // running twice.
    on_ComboBox_21_index_changed(form.ComboBox_21->currentIndex());
    // A font chosen for this draft is the one the list shows, so the preview and burn-in use it too.
    const QVariant stored_font = page.item.value(db_taskfields::videos::font);
    // A string is taken as the font name; a stored number is turned into the name at that
    // position. A value that is_set() rejects leaves this empty, and the font of the style applied
    // above stands.
    const QString chosen_font = stored_font.typeId() == QMetaType::QString
                                    ? stored_font.toString()
                                    : (is_set(stored_font) ? appglobal.chinese_fonts().value(font_position(stored_font)) : QString());
    // Has to come after the style is applied, since the style sets its own font and would replace
    // the draft's choice. A font missing from the list is passed over in favour of the style's.
    if (!chosen_font.isEmpty() && appglobal.chinese_fonts().contains(chosen_font)) {
        subtitle_overlay.set_font_name(chosen_font);
        _show_style_font();
    }
    connect(form.ComboBox_21, &kit::ComboBox::currentIndexChanged, this, &StyleExportPanel::on_ComboBox_21_index_changed);
    connect(&videosBus, &VideosSignalBus::expstyles_changed, this, &StyleExportPanel::_get_expstyle_box);
    connect(form.PushButton, &QAbstractButton::clicked, this, &StyleExportPanel::on_PushButton_yushe);

    connect(form.pushButton, &QAbstractButton::clicked, this, [this] { on_color_Dialog(style::keys::color_hex); });
    connect(form.pushButton_4, &QAbstractButton::clicked, this, [this] { on_color_Dialog(style::keys::bg_color_hex); });
    connect(form.pushButton_2, &QAbstractButton::clicked, this, [this] { on_color_Dialog(style::keys::outline_color_hex); });
    subtitle_overlay.show();
}

void StyleExportPanel::on_color_Dialog(const QString &keyname)
{
    QString current;
    QString title;
    if (keyname == style::keys::color_hex) {
        current = subtitle_overlay.color_hex;
        title = QStringLiteral("字体颜色");
    } else if (keyname == style::keys::bg_color_hex) {
        current = subtitle_overlay.bg_color_hex;
        title = QStringLiteral("字体背景色");
    } else if (keyname == style::keys::outline_color_hex) {
        current = subtitle_overlay.outline_color_hex;
        title = QStringLiteral("描边颜色");
    } else {
        // An unknown key opens no dialog, as there would be neither a current colour to start from
        // nor a place for the result.
        return;
    }
    // The overlay reads the function forms too, which the toolkit's own parser does not.
    const QColor initial = SubtitleOverlayLabel::parse_color(current).value_or(QColor(Qt::white));
    const QColor chosen = colorDialog().getColor(initial, appglobal.app_self, QStringLiteral("选择") + title,
                                                 QColorDialog::ShowAlphaChannel);
    // A cancelled dialog returns an invalid colour, and the current one is kept.
    if (!chosen.isValid())
        return;
    // The alpha is written on the 0 to 255 scale of QColor, not as a fraction: half-transparent
    // red becomes "rgba(255, 0, 0, 128)". Whatever reads these texts has to use the same scale.
    _on_select_color(keyname, QStringLiteral("rgba(%1, %2, %3, %4)")
                                  .arg(chosen.red())
                                  .arg(chosen.green())
                                  .arg(chosen.blue())
                                  .arg(chosen.alpha()));
}

// The colour dialog, the quick styles and _apply_expstyle() all set colours through here, which
// keeps the button's swatch and the overlay in step. Setting a colour on the overlay alone would
// leave the button showing the old one.
void StyleExportPanel::_on_select_color(const QString &keyname, const QString &color)
{
    const QString sheet =
        utool::is_color_transparent(color) ? videoviewstyle::transparentSwatch() : videoviewstyle::colorSwatch(color);
    if (keyname == style::keys::color_hex) {
        form.pushButton->setStyleSheet(sheet);
        subtitle_overlay.set_color(color);
    } else if (keyname == style::keys::bg_color_hex) {
        form.pushButton_4->setStyleSheet(sheet);
        subtitle_overlay.set_bg_color(color);
    } else if (keyname == style::keys::outline_color_hex) {
        form.pushButton_2->setStyleSheet(sheet);
        subtitle_overlay.set_outline_color(color);
    }
}

void StyleExportPanel::_on_click_yushestyle(const QVariantMap &subjson)
{
    // The overlay takes the quick style as a whole, then the loop sends the three colours again
    // through _on_select_color() so that the form's buttons follow. The outline width goes through
    // its spin box for the same reason.
    subtitle_overlay.update_preview_style(subjson);
    for (const QString &key : {style::keys::color_hex, style::keys::bg_color_hex, style::keys::outline_color_hex})
        _on_select_color(key, subjson.value(key).toString());
    if (subjson.contains(style::keys::outline_width))
        form.CompactSpinBox_4->setValue(subjson.value(style::keys::outline_width).toInt());
}

void StyleExportPanel::on_ComboBox_15_text_changed(const QString &text) { subtitle_overlay.set_font_name(_font_of_entry(text)); }

QString StyleExportPanel::_font_of_entry(const QString &text) const
{
    const int at = form.ComboBox_15->findText(text);
    const QVariant family = at >= 0 ? form.ComboBox_15->itemData(at) : QVariant();
    return family.typeId() == QMetaType::QString ? family.toString() : text;
}

void StyleExportPanel::_show_style_font()
{
    const QString family = subtitle_overlay.font_name;
    // Selecting an entry here only mirrors the overlay. Without the blocker it would run the text
    // slots and save the style's font as the draft's own choice.
    const QSignalBlocker quiet(form.ComboBox_15);
    if (form.ComboBox_15->count() > 0 && form.ComboBox_15->itemData(0).typeId() == QMetaType::QString)
        form.ComboBox_15->removeItem(0);
    int at = form.ComboBox_15->findText(family);
    if (at < 0 && !family.isEmpty()) {
        form.ComboBox_15->insertItem(0, utool::stand_in_label(family), family);
        at = 0;
    }
    if (at >= 0)
        form.ComboBox_15->setCurrentIndex(at);
    form.ComboBox_15->setToolTip(at == 0 && form.ComboBox_15->itemData(0).isValid() ? form.ComboBox_15->itemText(0) : QString());
}

// The style values come from the overlay and not from the form's widgets, so a new style control
// has to pass its changes to the overlay to be saved or exported. Only the layout and preset
// positions are read from the form.
ojson::Value StyleExportPanel::_get_sub_style_json() const
{
    const SubtitleOverlayLabel &o = subtitle_overlay;
    return ojson::Value::object({{style::keys::font_name, o.font_name},
                                 {style::keys::font_size, o.base_font_size},
                                 {style::keys::color_hex, o.color_hex},
                                 {style::keys::bg_color_hex, o.bg_color_hex},
                                 {style::keys::outline_color_hex, o.outline_color_hex},
                                 {style::keys::outline_width, o.outline_width},
                                 {style::keys::is_bold, o.is_bold},
                                 {style::keys::is_italic, o.is_italic},
                                 {style::keys::is_underline, o.is_underline},
                                 {style::keys::margin_v, o.base_margin_v},
                                 {style::keys::alignment, o.alignment_mode},
                                 {style::keys::styleindex, form.ComboBox_22->currentIndex()},
                                 {style::keys::font_box_index, form.ComboBox_21->currentIndex()}});
}

void StyleExportPanel::_get_expstyle_box()
{
    QStringList titles{kNone};
    subreslist = DbDatabse().get_expstyle();
    for (const QVariantMap &preset : std::as_const(subreslist))
        titles << records::listrow::title(preset);
    // A row with id 0 is put in front so that list positions and subreslist indexes match: two
    // presets make three entries, and entry 2 is subreslist[2]. Other methods index subreslist
    // with the list's position and depend on this.
    subreslist.prepend({{records::listrow::keys::id, 0}, {records::listrow::keys::title, kNone}});
    // Refilling the list must not look like a choice by the user: the index slot would apply a
    // style again and overwrite edits that are not saved yet.
    const QSignalBlocker quiet(form.ComboBox_21);
    form.ComboBox_21->clear();
    form.ComboBox_21->addItems(titles);
    // The preset is remembered by its id: a preset saved or deleted since moves the others.
    form.ComboBox_21->setCurrentIndex(preset_position(db_taskfields::position(page.item, db_taskfields::videos::style_preset)));
}

int StyleExportPanel::preset_position(qint64 preset_id) const
{
    if (preset_id <= 0)
        return 0;
    // Starts at 1 because entry 0 is the "none" row. With presets of ids 7 and 9, id 9 gives
    // position 2, and id 8, which no preset has, gives 0.
    for (qsizetype i = 1; i < subreslist.size(); ++i) {
        if (records::listrow::id(subreslist[i]) == preset_id)
            return int(i);
    }
    return 0;
}

void StyleExportPanel::on_ComboBox_21_index_changed(int index)
{
    // Position 0, no selection (-1) and a position past the end all give id 0, which stands for no
    // preset.
    const qint64 id = index > 0 && index < subreslist.size() ? records::listrow::id(subreslist[index]) : 0;
    emit videosBus.up_home_dbdata(page.vid, db_taskfields::videos::style_preset, id);
    // Without a preset, the style remembered in the draft is used, or the default one.
    if (index <= 0)
        return _set_sub_default_style();
    if (index < subreslist.size()) {
        if (const std::optional<ojson::Value> preset = VideoView::_json_object(records::listrow::content(subreslist[index]));
            preset && _apply_expstyle(*preset))
            return;
    }
    // Reached when the preset's content is not a JSON object or lacks a required key. The id saved
    // above is replaced by 0, so the draft does not keep pointing at a preset that could not be
    // applied.
    emit videosBus.up_home_dbdata(page.vid, db_taskfields::videos::style_preset, 0);
    _set_sub_default_style();
}

// Tries the style stored in the draft, which on_PrimaryPushButton_3() writes at each export that
// passes its first checks, and turns to the built-in default when that is missing, empty or
// incomplete.
void StyleExportPanel::_set_sub_default_style()
{
    const std::optional<ojson::Value> remembered = VideoView::_json_object(records::text(page.item, db_taskfields::videos::expstylejson));
    if (remembered && !remembered->members().empty() && _apply_expstyle(*remembered))
        return;
    _apply_expstyle(style::default_style());
}

bool StyleExportPanel::_apply_expstyle(const ojson::Value &default_style)
{
    const QVariantMap s = default_style.toVariant().toMap();
    // All keys are tested before anything is changed, so a refused style leaves the form and the
    // overlay as they were and the caller can try the next one.
    for (const QString &key : required_keys()) {
        if (!s.contains(key))
            return false;
    }
    QString color = s.value(style::keys::color_hex).toString();
    if (color.isEmpty())
        color = QStringLiteral("#ffffff");
    const QString outline = s.value(style::keys::outline_color_hex).toString();
    // Without an outline colour the width counts as 0, whatever the style says: an empty colour
    // with width 3 sets the spin box to 0.
    const int outline_width = outline.isEmpty() ? 0 : s.value(style::keys::outline_width).toInt();
    _on_select_color(style::keys::color_hex, color);
    _on_select_color(style::keys::bg_color_hex, s.value(style::keys::bg_color_hex).toString());
    form.CompactSpinBox_2->setValue(s.value(style::keys::font_size).toInt());
    form.CompactSpinBox_3->setValue(s.value(style::keys::margin_v).toInt());
    form.PillToolButton->setChecked(s.value(style::keys::is_bold).toBool());
    form.PillToolButton_2->setChecked(s.value(style::keys::is_underline).toBool());
    form.PillToolButton_3->setChecked(s.value(style::keys::is_italic).toBool());
    _on_select_color(style::keys::outline_color_hex, outline);
    form.CompactSpinBox_4->setValue(outline_width);
    // The list is not moved to the style's font_box_index: that position may name another
    // preset by now, and the preset applied is the one the list shows.
    subtitle_overlay.update_preview_style(s);
    // Has to follow update_preview_style(), because it reads the font name from the overlay.
    _show_style_font();
    return true;
}

// With a preset selected, the current style overwrites it without asking. With the "none" entry
// selected, a title is asked for and a new preset is added.
void StyleExportPanel::on_PushButton_yushe()
{
    const ojson::Value record = _get_sub_style_json();
    const QString content = QString::fromUtf8(ojson::dumps(record, true));
    const int position = form.ComboBox_21->currentIndex();
    if (position > 0 && position < subreslist.size()) {
        // The copy in memory is updated along with the database; otherwise choosing this preset
        // again before the next reload would apply its old content.
        subreslist[position].insert(records::listrow::keys::content, content);
        DbDatabse().update_expstyle(records::listrow::id(subreslist[position]),
                                    {{records::listrow::keys::add_time, qint64(unix_time())},
                                     {records::listrow::keys::content, content}});
        Toast(QStringLiteral("预设样式已更新"));
        return;
    }
    namespace c = records::inputjson;
    InputBox box({{c::keys::title, QStringLiteral("设置预设标题")},
                  {c::keys::placeholderText, QStringLiteral("预设字幕样式")},
                  {c::keys::inputPlaceholderText, QStringLiteral("请输入标题，仅自己可见。")},
                  {c::keys::showinput, true},
                  {c::keys::content, QStringLiteral("预设字幕样式")}});
    box.PlainTextEdit->hide();
    box.CaptionLabel->hide();
    box.widget->setFixedHeight(230);
    if (!dialogRunner().exec(box))
        return;
    const qint64 id = DbDatabse().add_expstyle(box.result_data.value(c::result_keys::inputtitle).toString(), content);
    if (id <= 0)
        return;  // the database has told the user
    // The new preset is this draft's choice, and every list of presets shows it at once.
    page.item.insert(db_taskfields::videos::style_preset, id);
    emit videosBus.up_home_dbdata(page.vid, db_taskfields::videos::style_preset, id);
    // Must come after the id is put into page.item: _get_expstyle_box() answers this signal by
    // reading the id there, and so selects the new preset.
    emit videosBus.expstyles_changed();
    Toast(QStringLiteral("样式已保存"));
}

// Gathers what the export dialog and its worker receive into one record. The rows, the draft and
// the style are converted at the time of the call, so later edits in the panel do not alter it; an
// absent subtitle path becomes an empty text.
ojson::Value StyleExportPanel::_export_videoinfo(bool is_sep, bool not_subtitle) const
{
    namespace keys = records::videoinfo::keys;
    ojson::Value rows = ojson::Value::array();
    for (const srtrow::srt_row &row : page.srt_data_list)
        rows.append(row.toJson());
    return ojson::Value::object({{keys::is_dub, page.is_dub},
                                 {keys::is_sep, is_sep},
                                 {keys::not_subtitle, not_subtitle},
                                 {keys::item, ojson::Value::fromVariant(page.item)},
                                 {keys::expstylejson, _get_sub_style_json()},
                                 {keys::srt_filepath, page.srt_filepath.value_or(QString())},
                                 {keys::srt_data_list, std::move(rows)},
                                 {keys::select_yinhuaduiqi, ojson::Value::fromVariant(page.select_yinhuaduiqi)}});
}

// The checks run from cheap to interactive: subtitles present, alignment chosen, then the
// questions about separation and dubbing. Only then is the dialog opened.
void StyleExportPanel::on_PrimaryPushButton_3()
{
    if (!page.srt_filepath || page.srt_data_list.isEmpty()) {
        Toast(QStringLiteral("没有字幕内容 无法导出"));
        return;
    }
    // Applies only when the page offers alignment modes at all. The menu is opened for the user,
    // who then has to start the export again.
    if (!page.yinhuaDuiqiList.isEmpty() && page.select_yinhuaduiqi.isEmpty()) {
        form.DropDownPushButton_dub_5->showMenu();
        InfoToast(QStringLiteral("请选择音画对齐方式"));
        return;
    }
    // Stored before the questions below, so the style is remembered even when the user backs out
    // of the export.
    emit videosBus.up_home_dbdata(page.vid, db_taskfields::videos::expstylejson,
                                  QString::fromUtf8(ojson::dumps(_get_sub_style_json(), true)));

    bool is_sep = form.CheckBox_bgm->isChecked();
    // When both separated tracks are already on disk, the slow step is done and the warning is
    // skipped.
    if (QFileInfo(page.audio_sep_back).isFile() && QFileInfo(page.audio_sep_voice).isFile())
        page.sep_state = true;
    if (is_sep && !page.sep_state && !showMessage(QStringLiteral("分离背景音会耗时较长，确定要开启吗？"))) {
        // Declining does not cancel the export; it goes on without separation, and the box is
        // unticked to match.
        is_sep = false;
        form.CheckBox_bgm->setChecked(false);
    }
    ojson::Value videoinfo = _export_videoinfo(is_sep, form.CheckBox_notsub->isChecked());
    // Only a dubbed export needs clips: the subtitle-only page has none and asks nothing.
    if (page.is_dub && page.srt_data_list.first().successpath.value_or(QString()).isEmpty()) {
        // The first row's clip decides for the whole list. Here, unlike in the question about
        // separation, declining ends the export.
        if (!showMessage(QStringLiteral("当前字幕还未配音，是否继续仅字幕翻译的视频。"), QStringLiteral("提示"),
                         QStringLiteral("导出仅翻译")))
            return;
        // Changes this export's record only; page.is_dub keeps its value, so the next export asks
        // again while that clip is missing.
        videoinfo.insert(records::videoinfo::keys::is_dub, false);
    }
    dev_log(QStringLiteral("导出视频videoinfo:") + QString::fromUtf8(ojson::dumps(videoinfo, false)));

    // The dialog deletes itself when it closes. The draft is done once a video was written.
    auto *box = new SaveVideoBox(appglobal.app_self, videoinfo.toVariant().toMap());
    // One dialog can finish several exports, and each successful one marks the draft again, which
    // does no harm as the value is the same.
    connect(box->ui_widget, &savevideo::uiWidget::export_finished, this, [this](bool success) {
        if (!success)
            return;
        page.item.insert(db_taskfields::status, 1);
        emit videosBus.up_home_dbdata(page.vid, db_taskfields::status, 1);
    });
    // `box` must not be used after this call, since the dialog deletes itself on closing.
    dialogRunner().exec(*box);
}

// Without subtitles in the export, the style rows are disabled and the preview overlay is hidden.
// The style itself is left alone, so unticking brings back the same look; on_PrimaryPushButton_3()
// reads the check box directly.
void StyleExportPanel::on_CheckBox_notsub(bool checked)
{
    for (QFrame *row : {form.frame_11, form.frame_4, form.frame_7})
        row->setEnabled(!checked);
    subtitle_overlay.setVisible(!checked);
}
