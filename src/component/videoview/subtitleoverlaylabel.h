#pragma once

#include "utils/records/recordref.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>

#include <optional>

// A transparent label over the workbench's video player that previews one subtitle in the export
// style, at the size the export burns it into the video. It is also where the page keeps its
// current style: the style-and-export step writes each change through the setters and reads the
// plain attributes back into `expstylejson`. Sizes, widths and margins are the style's: font size
// and margin in units of the export's 1280 x 720 script, outline width in the video's pixels.
class SubtitleOverlayLabel final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleOverlayLabel)
public:
    explicit SubtitleOverlayLabel(QWidget *parent = nullptr);

    // Nothing for empty text; opaque white for text that is no colour.
    static std::optional<QColor> parse_color(const QString &color_str);

    // `position`: a cue's own place, 1-9 as on a numpad (cuemarkup::Cue); 0 the style's alignment.
    void set_text(const QString &text, int position = 0);
    void set_font_name(const QString &font_name);
    void set_font_size(int font_size);
    void set_color(const QString &color_hex);
    void set_bg_color(const QString &bg_color_hex);
    void set_outline_color(const QString &outline_color_hex);
    void set_outline_width(int width);
    void set_bold(bool is_bold);
    void set_italic(bool is_italic);
    void set_underline(bool is_underline);
    void set_margin_v(int margin_v);
    void set_alignment(int alignment);

    // Stores each of text, font_name, font_size, color_hex, bg_color_hex, outline_color_hex,
    // outline_width, is_bold, is_italic, is_underline, margin_v and alignment that the record holds
    // with a value other than null, as its setter does, then refreshes once. Other keys (a whole
    // `expstylejson` brings styleindex and font_box_index) are ignored.
    void update_preview_style(records::RecordRef style);

    // Places and sizes the label on its parent for the current style, then repaints. The label
    // does not follow its parent's resizes by itself.
    void refresh_preview();

    // The font the preview draws with on the parent's current height.
    QFont preview_font() const;

    QString _text;
    QString font_name = QStringLiteral("Arial");
    int base_font_size = 32;
    QString color_hex = QStringLiteral("#FFFFFF");
    std::optional<QColor> _color_hex = QColor(Qt::white);
    QString bg_color_hex;
    std::optional<QColor> _bg_color_hex;
    QString outline_color_hex;
    std::optional<QColor> _outline_color_hex;
    int outline_width = 0;
    bool is_bold = false;
    bool is_italic = false;
    bool is_underline = false;
    int base_margin_v = 60;
    int alignment_mode = 2;  // 2 bottom, 6 top, any other middle
    int cue_position = 0;    // the shown cue's own place, over alignment_mode; 0 none
    // The video's own height; the owner sets it, and it takes effect at the next refresh or paint.
    int video_real_height = 720;

    // Times the text was laid out and drawn; a repaint of the same text, style and size reuses
    // the picture.
    int renders() const { return m_renders; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Frame;
    // Everything the picture depends on.
    struct Look {
        QString text;
        QFont font;
        QSize size;
        int wrap_width = 0;
        int border_kind = 0;
        double border_width = 0;
        std::optional<QColor> color;
        std::optional<QColor> bg_color;
        std::optional<QColor> outline_color;
        qreal pixel_ratio = 1;
        int position = 0;
        bool operator==(const Look &) const = default;
    };
    Frame frame() const;
    Look look(const Frame &f) const;
    void paint(QPainter &painter, const Frame &f) const;

    // The outlined text is costly to build: it is drawn once per look and kept.
    QImage m_picture;
    std::optional<Look> m_picture_look;
    int m_renders = 0;
};
