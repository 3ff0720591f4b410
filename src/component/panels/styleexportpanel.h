#pragma once

#include "formats/srtrow.h"
#include "json/orderedjson.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class SubtitleOverlayLabel;
class Ui_StyleExportPanelForm;

namespace kit {
class CheckBox;
class DropDownPushButton;
class PushButton;
class TransparentToolButton;
}  // namespace kit

// The workbench's style-and-export step: the quick styles, colours and fonts, the user's style
// presets, the "不要字幕" switch and the hand-over to the export dialog. The subtitle overlay holds
// the current style. The panel reads the draft through the page's hook when it needs it and tells
// the page what it changed in the record through `record_changed`.
class StyleExportPanel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StyleExportPanel)
public:
    // The draft as the page holds it at the moment the panel asks.
    struct Draft {
        QVariantMap item;
        QString vid;
        bool is_dub = false;
        std::optional<QString> srt_filepath;
        QList<srtrow::srt_row> rows;
        // The dubbing step offers alignment modes and none is chosen.
        bool alignment_missing = false;
        QVariantMap alignment;
        // The background is separated already, or its two tracks are where the page keeps them.
        bool separated = false;
        QString sep_back;
        QString sep_voice;
    };
    // The card's widgets the workbench's other steps place or drive: the dubbing's alignment row
    // and options, and the preview of all rows.
    struct SharedWidgets {
        QFrame *frame_yinhua_13;
        kit::DropDownPushButton *DropDownPushButton_dub_5;
        kit::TransparentToolButton *TransparentToolButton_dub_8;
        kit::CheckBox *CheckBox_jump;
        kit::CheckBox *CheckBox_bgm;
        kit::CheckBox *CheckBox_notsub;
        kit::PushButton *PushButton_11;
    };

    explicit StyleExportPanel(QWidget *parent = nullptr);
    ~StyleExportPanel() override;

    SharedWidgets shared_widgets() const;
    // The burn-in layout the list shows ("双语-译文在上", ...).
    QString layout_text() const;

    // Builds the step's controls from the draft the hook gives; once, after the overlay exists.
    void _init_export(SubtitleOverlayLabel &overlay, std::function<Draft()> draft);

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
    // The export job `videoinfo` of `draft`, in its key order; the records in it are copies.
    ojson::Value _export_videoinfo(const Draft &draft, bool is_sep, bool not_subtitle) const;

    // The eight quick styles, in their order.
    static QList<QVariantMap> yushefontList();

signals:
    // The burn-in layout list's text changed: the overlay's rows show the chosen languages.
    void layout_text_changed(const QString &text);
    // The panel set a field of the draft record (the saved preset, the finished status).
    void record_changed(const QString &field, const QVariant &value);
    // An export found the background separated already.
    void tracks_separated();

private:
    // The font list shows the style's font; one that is not installed gets an entry of its own
    // naming its stand-in, shown before the installed ones.
    void _show_style_font();
    // The family of the font list's entry `text`: the stand-in entry holds its family as data.
    QString _font_of_entry(const QString &text) const;
    // Where the font list shows a stored font (its name; a number from older drafts).
    int font_position(const QVariantMap &item, const QVariant &stored) const;
    // Where the preset list shows the preset of `preset_id`; "无" when it is gone.
    int preset_position(qint64 preset_id) const;
    void _set_record(const QString &vid, const QString &field, const QVariant &value);

    std::unique_ptr<Ui_StyleExportPanelForm> form;
    SubtitleOverlayLabel *subtitle_overlay = nullptr;
    std::function<Draft()> m_draft;
    // The preset list's records in its order: {id 0, "无"} first, then the stored presets.
    QList<QVariantMap> subreslist;
};
