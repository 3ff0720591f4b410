#pragma once

#include "formats/srtrow.h"
#include "json/orderedjson.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

class SubtitleOverlayLabel;
class Ui_VideoViewForm;

// The workbench's style-and-export step: the quick styles, colours and fonts, the user's style
// presets, the "不要字幕" switch and the hand-over to the export dialog. The subtitle overlay holds
// the current style; the panel is handed the workbench's form and overlay and reads the page's
// state through `Page`, which the workbench owns and outlives the panel with.
class StyleExportPanel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StyleExportPanel)
public:
    // The workbench's state the step reads (and the two it writes: the record and sep_state).
    struct Page {
        QVariantMap &item;
        const QString &vid;
        const bool &is_dub;
        const std::optional<QString> &srt_filepath;
        const QList<srtrow::srt_row> &srt_data_list;
        const QVariantList &yinhuaDuiqiList;
        const QVariantMap &select_yinhuaduiqi;
        const QString &audio_sep_back;
        const QString &audio_sep_voice;
        bool &sep_state;
    };

    StyleExportPanel(QObject *parent, Ui_VideoViewForm &form, SubtitleOverlayLabel &overlay, const Page &page);

    // Builds the step's controls from the record; once, after the overlay exists.
    void _init_export();

    void on_color_Dialog(const QString &keyname);
    void _on_select_color(const QString &keyname, const QString &color);
    void _on_click_yushestyle(const QVariantMap &subjson);
    void on_ComboBox_15_text_changed(const QString &text);
    // The current style, read back from the overlay: `expstylejson` in its key order.
    ojson::Value _get_sub_style_json() const;
    void on_PushButton_yushe();
    void _get_expstyle_box();
    void on_ComboBox_21_index_changed(int index);
    void _set_sub_default_style();
    // False, and nothing changed, when the style lacks a key it needs.
    bool _apply_expstyle(const ojson::Value &default_style);

    void on_PrimaryPushButton_3();
    void on_CheckBox_notsub(bool checked);
    // The export job `videoinfo`, in its key order; the records in it are copies.
    ojson::Value _export_videoinfo(bool is_sep, bool not_subtitle) const;

    // The eight quick styles, in their order.
    static QList<QVariantMap> yushefontList();

signals:
    // The burn-in layout list's text changed: the overlay's rows show the chosen languages.
    void layout_text_changed(const QString &text);

private:
    // The font list shows the style's font; one that is not installed gets an entry of its own
    // naming its stand-in, shown before the installed ones.
    void _show_style_font();
    // The family of the font list's entry `text`: the stand-in entry holds its family as data.
    QString _font_of_entry(const QString &text) const;
    // Where the font list shows a stored font (its name; a number from older drafts).
    int font_position(const QVariant &stored) const;
    // Where the preset list shows the preset of `preset_id`; "无" when it is gone.
    int preset_position(qint64 preset_id) const;

    Ui_VideoViewForm &form;
    SubtitleOverlayLabel &subtitle_overlay;
    Page page;
    // The preset list's records in its order: {id 0, "无"} first, then the stored presets.
    QList<QVariantMap> subreslist;
};
