/*
 * Previews a subtitle line over the parent widget, approximating how the export burns it in. Each
 * setter stores its value, parses colours where needed, and ends in refresh_preview(), which
 * derives a Frame from the parent's size and the style, measures the text and moves the label.
 * paintEvent() then renders into a cached picture, but only when the Look, a snapshot of what
 * affects the pixels, differs from the one last painted. Layout and painting both take their sizes
 * from frame(), so the measured label and the drawn text follow the same scales.
 */
#include "component/videoview/subtitleoverlaylabel.h"

#include "config/devlog.h"
#include "formats/cuemarkup.h"
#include "formats/srttags.h"
#include "utils/records/expstylejson.h"
#include "utils/subtitle/burninrender.h"
#include "utils/subtitle/fonts.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

namespace style = records::expstylejson;

const QString text_key = QStringLiteral("text");

// The pixel (em) size at which `font` is `line_height` pixels from ascent to descent: that is
// how the export's renderer reads a font size.
int pixel_size_for_line_height(const QFont &font, int line_height)
{
    // Measuring at a large size keeps rounding in the font's metrics small relative to the result.
    // If ascent plus descent is 320 at 256 pixels, a line height of 40 gives 40 * 256 / 320 = 32
    // pixels.
    constexpr int probe_size = 256;
    QFont probe(font);
    probe.setPixelSize(probe_size);
    const QFontMetricsF metrics(probe);
    const double probe_line = metrics.ascent() + metrics.descent();
    // A font that reports no height can't be scaled by ratio and would divide by zero, so the line
    // height itself serves as the pixel size.
    if (probe_line <= 0)
        return line_height;
    return std::max(1, int(std::nearbyint(line_height * probe_size / probe_line)));
}

// The closed contours of a glyph path, each a path of its own.
QList<QPainterPath> contours(const QPainterPath &path)
{
    QList<QPainterPath> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // A move starts a new contour; so does the first element of the path, so out.last() below
        // never runs on an empty list.
        if (e.isMoveTo() || out.isEmpty()) {
            out.append(QPainterPath());
            out.last().moveTo(e);
        } else if (e.isLineTo()) {
            out.last().lineTo(e);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            // A curve takes three elements: this one is the first control point, the next two hold
            // the second control point and the end point. Skipping both keeps them from being read
            // as elements of their own.
            out.last().cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        }
    }
    return out;
}

}  // namespace

// What the parent's current size and the style give the layout and the painting alike.
struct SubtitleOverlayLabel::Frame {
    // These defaults stand when the label has no parent: frame() then computes as if the preview
    // had the script resolution's size.
    int width = burnin::play_res_x;
    int height = burnin::play_res_y;
    double style_scale = 1.0;
    double border_scale = 1.0;
    QFont font;
    burnin::Border border;
    int padding = 0;  // the border's width on screen, truncated
    // Both paddings are totals for two opposite sides, so a single side gets half. With a border
    // padding of 3, frame() makes this 16 + 6 = 22, which is 11 on the left and 11 on the right.
    int horizontal_padding = 16;
    int vertical_padding = 8;
    int side_margin = 0;
    int wrap_width = 50;
};

SubtitleOverlayLabel::SubtitleOverlayLabel(QWidget *parent) : QLabel(parent)
{
    setStyleSheet(QStringLiteral("background-color: transparent;"));
}

std::optional<QColor> SubtitleOverlayLabel::parse_color(const QString &color_str)
{
    // An empty string means no colour at all: paint() then uses white for the text and skips the
    // box or outline. Text that is present but unreadable becomes opaque white instead.
    if (color_str.isEmpty())
        return std::nullopt;
    // Qt reads names and # forms here, with alpha first when there are eight digits: "#80FF0000"
    // is red at about half opacity.
    const QColor named = QColor::fromString(color_str);
    if (named.isValid())
        return named;
    static const QRegularExpression rgb(
        QStringLiteral(R"(^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(?:,\s*([\d.]+)\s*)?\))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = rgb.match(color_str);
    if (!m.hasMatch())
        return QColor(255, 255, 255, 255);
    int alpha = 255;
    // Without a fourth component the colour stays opaque, but one that is present and can't be
    // converted yields 0, fully transparent.
    if (m.hasCaptured(4))
        alpha = burnin::rgba_opacity(m.captured(4)).value_or(0);
    QColor parsed;
    parsed.setRgb(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), alpha);
    return parsed;
}

// A position of 1 to 9 overrides the style's alignment for this row, and 0 falls back to it. The
// position lasts until the next call, since update_preview_style() leaves it alone.
void SubtitleOverlayLabel::set_text(const QString &text, int position)
{
    // The row's styling tags burn in as styling; the preview shows the text without them.
    _text = srttags::plain(cuemarkup::shown_field(text));
    cue_position = position;
    refresh_preview();
}

void SubtitleOverlayLabel::set_font_name(const QString &font_name_)
{
    font_name = font_name_;
    refresh_preview();
}

void SubtitleOverlayLabel::set_font_size(int font_size)
{
    base_font_size = font_size;
    refresh_preview();
}

void SubtitleOverlayLabel::set_color(const QString &color_hex_)
{
    color_hex = color_hex_;
    _color_hex = parse_color(color_hex);
    refresh_preview();
}

// The string and its parsed colour must change together: frame() passes the string to
// burnin::border() to choose the kind of border, while paint() fills with the parsed colour.
void SubtitleOverlayLabel::set_bg_color(const QString &bg_color_hex_)
{
    bg_color_hex = bg_color_hex_;
    _bg_color_hex = parse_color(bg_color_hex);
    refresh_preview();
}

void SubtitleOverlayLabel::set_outline_color(const QString &outline_color_hex_)
{
    outline_color_hex = outline_color_hex_;
    _outline_color_hex = parse_color(outline_color_hex);
    refresh_preview();
}

void SubtitleOverlayLabel::set_outline_width(int width)
{
    outline_width = width;
    refresh_preview();
}

void SubtitleOverlayLabel::set_bold(bool is_bold_)
{
    is_bold = is_bold_;
    refresh_preview();
}

void SubtitleOverlayLabel::set_italic(bool is_italic_)
{
    is_italic = is_italic_;
    refresh_preview();
}

void SubtitleOverlayLabel::set_underline(bool is_underline_)
{
    is_underline = is_underline_;
    refresh_preview();
}

void SubtitleOverlayLabel::set_margin_v(int margin_v)
{
    base_margin_v = margin_v;
    refresh_preview();
}

void SubtitleOverlayLabel::set_alignment(int alignment)
{
    alignment_mode = alignment;
    refresh_preview();
}

// Applies a partial style: a key missing from the record keeps its current value. The fields are
// set directly rather than through the setters, so the preview is laid out once at the end, not
// once per key.
void SubtitleOverlayLabel::update_preview_style(records::RecordRef s)
{
    using records::flag;
    using records::integer;
    using records::text;
    if (s.has(text_key))
        _text = srttags::plain(cuemarkup::shown_field(text(s, text_key)));
    if (s.has(style::keys::font_name))
        font_name = text(s, style::keys::font_name);
    if (s.has(style::keys::font_size))
        base_font_size = int(integer(s, style::keys::font_size));
    if (s.has(style::keys::color_hex)) {
        color_hex = text(s, style::keys::color_hex);
        _color_hex = parse_color(color_hex);
    }
    if (s.has(style::keys::bg_color_hex)) {
        bg_color_hex = text(s, style::keys::bg_color_hex);
        _bg_color_hex = parse_color(bg_color_hex);
    }
    if (s.has(style::keys::outline_color_hex)) {
        outline_color_hex = text(s, style::keys::outline_color_hex);
        _outline_color_hex = parse_color(outline_color_hex);
    }
    if (s.has(style::keys::outline_width))
        outline_width = int(integer(s, style::keys::outline_width));
    if (s.has(style::keys::is_bold))
        is_bold = flag(s, style::keys::is_bold);
    if (s.has(style::keys::is_italic))
        is_italic = flag(s, style::keys::is_italic);
    if (s.has(style::keys::is_underline))
        is_underline = flag(s, style::keys::is_underline);
    if (s.has(style::keys::margin_v))
        base_margin_v = int(integer(s, style::keys::margin_v));
    if (s.has(style::keys::alignment))
        alignment_mode = int(integer(s, style::keys::alignment));
    refresh_preview();
}

SubtitleOverlayLabel::Frame SubtitleOverlayLabel::frame() const
{
    Frame f;
    if (const QWidget *parent = parentWidget()) {
        f.width = parent->width();
        f.height = parent->height();
    }
    // Font and margin follow the export's script resolution; outline and box the video's pixels.
    f.style_scale = burnin::style_scale(f.height);
    f.border_scale = burnin::border_scale(f.height, video_real_height);
    f.font = preview_font();
    f.border = burnin::border(bg_color_hex, outline_color_hex, outline_width);
    // With no border the padding stays 0. A width of 2 at a border scale of 1.5 gives 3, so the
    // vertical padding becomes 8 + 6 = 14.
    if (f.border.kind != burnin::Border::Kind::none)
        f.padding = int(f.border.width * f.border_scale);
    f.horizontal_padding = 16 + 2 * f.padding;
    f.vertical_padding = 8 + 2 * f.padding;
    f.side_margin = int(40 * f.style_scale);
    // Leaves room for both side margins and the padding. With a parent 640 wide, a style scale of
    // 0.5 and no border, that is 640 - 40 - 16 = 584; a very narrow parent still gets 50.
    f.wrap_width = std::max(50, f.width - 2 * f.side_margin - f.horizontal_padding);
    return f;
}

QFont SubtitleOverlayLabel::preview_font() const
{
    const QWidget *parent = parentWidget();
    const double scale = burnin::style_scale(parent ? parent->height() : burnin::play_res_y);
    // Never below 10 pixels, so a small preview stays readable.
    const int line_height = std::max(10, int(base_font_size * scale));
    QFont font(utool::installed_font_family(font_name));
    font.setBold(is_bold);
    font.setItalic(is_italic);
    font.setUnderline(is_underline);
    // Comes after bold and italic because the size is derived from this font's own metrics, which
    // can differ between its faces.
    font.setPixelSize(pixel_size_for_line_height(font, line_height));
    return font;
}

void SubtitleOverlayLabel::refresh_preview()
{
    const Frame f = frame();
    const QFontMetrics metrics(f.font);
    // An empty text is measured as one space, so the label keeps the height of a line.
    const QRect measured = metrics.boundingRect(QRect(0, 0, f.wrap_width, 0), Qt::TextWordWrap | Qt::AlignHCenter,
                                                _text.isEmpty() ? QStringLiteral(" ") : _text);
    const int label_width = measured.width() + f.horizontal_padding;
    const int label_height = measured.height() + f.vertical_padding;
    const int margin = int(base_margin_v * f.style_scale);
    // Floor rather than truncation keeps the rounding in one direction when the label is wider
    // than the parent: -3 / 2.0 gives -2, not -1.
    int x = int(std::floor((f.width - label_width) / 2.0));
    int y = int(std::floor((f.height - label_height) / 2.0));
    if (cue_position > 0) {
        // As the burn-in places a cue that opens with \anN: rows from the bottom, columns from the left.
        const int row = (cue_position - 1) / 3, column = (cue_position - 1) % 3;
        if (row == 0)
            y = f.height - label_height - margin;
        else if (row == 2)
            y = margin;
        if (column == 0)
            x = f.side_margin;
        else if (column == 2)
            x = f.width - label_width - f.side_margin;
    } else if (alignment_mode == 2)
        y = f.height - label_height - margin;
    else if (alignment_mode == 6)
        y = margin;
    const QRect placed(x, y, label_width, label_height);
    // Must be compared before setGeometry(), after which geometry() already equals the new
    // rectangle. look() below needs the opposite order, as it includes the label's size.
    const bool moved = placed != geometry();
    setGeometry(placed);
    // A row change that leaves the text as it was (a job laying rows elsewhere) repaints nothing.
    if (!moved && (!m_picture_look || *m_picture_look != look(f)))
        update();
}

// Holds what paint() depends on, so an input added to paint() has to be added here too, or the
// cached picture would be shown stale. The vertical margin is left out because it only moves the
// label.
SubtitleOverlayLabel::Look SubtitleOverlayLabel::look(const Frame &f) const
{
    Look l;
    l.text = _text;
    l.font = f.font;
    l.size = size();
    l.wrap_width = f.wrap_width;
    l.border_kind = int(f.border.kind);
    l.border_width = double(f.border.width) * f.border_scale;
    l.color = _color_hex;
    l.bg_color = _bg_color_hex;
    l.outline_color = _outline_color_hex;
    l.pixel_ratio = devicePixelRatioF();
    l.position = cue_position;
    return l;
}

void SubtitleOverlayLabel::paintEvent(QPaintEvent *)
{
    if (_text.isEmpty()) {
        m_picture_look.reset();  // what is shown now is nothing
        return;
    }
    const Frame f = frame();
    Look current = look(f);
    if (!m_picture_look || *m_picture_look != current) {
        // Cleared before painting and set again only after paint() succeeds, so a failed attempt
        // isn't taken for a finished picture and the next paint event tries again.
        m_picture_look.reset();
        // The picture is sized in device pixels: a label of 200 by 50 at a ratio of 1.5 needs 300
        // by 75. Setting the ratio on the image lets paint() keep using the label's own
        // coordinates.
        m_picture = QImage((QSizeF(size()) * current.pixel_ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(current.pixel_ratio);
        // A new QImage has undefined contents, so it must be cleared before anything is blended
        // onto it.
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        picture.setRenderHint(QPainter::Antialiasing);
        // An exception must not escape an event handler into Qt's event loop, so it is logged here
        // and whatever was drawn so far is shown.
        try {
            paint(picture, f);
            m_picture_look = std::move(current);
        } catch (const std::exception &error) {
            dev_log(QStringLiteral("SubtitleOverlayLabel*************: ") + QString::fromLocal8Bit(error.what()));
        }
        ++m_renders;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
}

// Expects m_picture to be allocated already, since the outline layer copies its size and pixel
// ratio.
void SubtitleOverlayLabel::paint(QPainter &painter, const Frame &f) const
{
    const QFontMetricsF metrics(f.font);

    QString shown = _text;
    // QTextLayout breaks lines at the Unicode line separator, not at a newline. The swap is one
    // character for one, so line positions in the layout remain valid indexes into _text.
    shown.replace(QLatin1Char('\n'), QChar(0x2028));
    QTextLayout layout(shown, f.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the next createLine(), because it decides where this line
        // ends and the next one starts.
        line.setLineWidth(f.wrap_width);
        lines << line;
    }
    layout.endLayout();

    const double total_height = lines.size() * metrics.lineSpacing();
    // Centres the block of lines in the label. At height 100, two lines spaced 30 apart take 60,
    // so the block starts at 20, and an ascent of 24 puts the first baseline at 44.
    double baseline = (height() - total_height) / 2 + metrics.ascent();
    const double box_padding = f.border.width * f.border_scale;
    QPainterPath glyphs;
    QPainterPath boxes;
    boxes.setFillRule(Qt::WindingFill);  // overlapping line boxes are one box, not darker
    for (const QTextLine &line : lines) {
        QString text = _text.mid(line.textStart(), line.textLength());
        // The slice comes from _text, so it can still carry the newline that ended the line; left
        // in, it would count towards the width and be handed to addText().
        while (text.startsWith(QLatin1Char('\n')))
            text.remove(0, 1);
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        if (!text.isEmpty()) {
            const double advance = metrics.horizontalAdvance(text);
            const int column = cue_position > 0 ? (cue_position - 1) % 3 : 1;
            const double side = f.horizontal_padding / 2.0;
            // Rows with a position align to their column, others are centred. In a label 300 wide
            // with a line of 200 and a padding of 16, x is 8 on the left, 50 centred and 92 on the
            // right.
            const double x = column == 0 ? side : column == 2 ? width() - advance - side : (width() - advance) / 2;
            glyphs.addText(x, baseline, f.font, text);
            // The renderer's box spans each line's advance and font height, padded all round.
            boxes.addRect(x - box_padding, baseline - metrics.ascent() - box_padding, advance + 2 * box_padding,
                          metrics.ascent() + metrics.descent() + 2 * box_padding);
        }
        baseline += metrics.lineSpacing();  // an empty line keeps its height
    }

    // Painting order matters: box or outline first, glyphs last, so the text's fill lies on top of
    // both.
    if (f.border.kind == burnin::Border::Kind::box && _bg_color_hex && _bg_color_hex->isValid())
        painter.fillPath(boxes, *_bg_color_hex);
    if (f.border.kind == burnin::Border::Kind::outline && _outline_color_hex && _outline_color_hex->isValid()) {
        // The fill covers the inner half of the pen, so the visible outline is one width wide.
        const int width = 2 * std::max(1, int(f.border.width * f.border_scale));
        // Contour by contour: one stroke of the whole text takes the raster engine several times
        // longer to fill, for the same outline but the shading where two outlines' edges meet. They
        // go to a layer of their own in the opaque colour, so a see-through colour is laid once.
        QImage layer(m_picture.size(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(m_picture.devicePixelRatio());
        layer.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the layer is drawn, as an image should not
            // be read while a painter is still active on it.
            QPainter outline(&layer);
            outline.setRenderHint(QPainter::Antialiasing);
            QColor opaque = *_outline_color_hex;
            opaque.setAlpha(255);
            const QPen pen(opaque, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            for (const QPainterPath &contour : contours(glyphs))
                outline.strokePath(contour, pen);
        }
        // Saved and restored so the outline's opacity doesn't carry over to the text fill below.
        // An outline alpha of 128 lays the whole layer at about half strength.
        painter.save();
        painter.setOpacity(_outline_color_hex->alphaF());
        painter.drawImage(QPoint(0, 0), layer);
        painter.restore();
    }
    painter.fillPath(glyphs, _color_hex.value_or(QColor(QStringLiteral("#FFFFFF"))));
}
