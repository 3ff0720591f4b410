#pragma once

#include <QString>

#include <optional>

// How the export's subtitle renderer draws a burned-in style, as far as the preview over the
// player must follow it: the sizes of the script's play resolution and the border case. One rule
// for the export's ASS writer and the workbench's overlay, so the preview shows what is burned in.
namespace burnin {

// The export's ASS script is written for this frame: font sizes and margins are in its units.
inline constexpr int play_res_x = 1280;
inline constexpr int play_res_y = 720;

// Pixels per unit of font size and vertical margin on a frame `frame_height` pixels high. The
// renderer scales the script by frame height / PlayResY, whatever size the video has; a font
// size is the height of the font's line (ascent plus descent), not its em.
double style_scale(double frame_height);

// Pixels per pixel of the exported video on a frame `frame_height` pixels high, for outline
// widths and box padding: the script sets no ScaledBorderAndShadow, so the renderer draws those
// in the video's own pixels. 1.0 when the video's height is unknown (0 or less).
double border_scale(double frame_height, qint64 video_height);

// The opacity, 0-255 in whole units (255 opaque), of the fourth value of "rgba(r, g, b, a)": a
// value from 0 to 1 is a fraction (1 opaque), one above 1 up to 255 is on the 0-255 scale the
// colour picker writes. Nothing when it is no number or above 255. The ASS writer and the
// preview both read it so.
std::optional<int> rgba_opacity(const QString &fourth);

// False for no colour or a fully transparent one ("rgba(r, g, b, 0)", or eight hex digits
// #AARRGGBB whose opacity pair is 00); any other non-empty text counts as a colour.
bool is_valid_color(const QString &color_str);

// The border case of a style, the ASS fields BorderStyle and Outline.
struct Border {
    enum class Kind { none, outline, box };
    Kind kind = Kind::none;
    // Outline thickness, or the padding of the box around each line, in the video's pixels.
    qint64 width = 0;
    int border_style() const { return kind == Kind::box ? 3 : 1; }
};

// A visible background gives a box behind each line, and the outline colour is then not drawn;
// else a visible outline colour gives an outline; a width of 0 takes the renderer's 4 (box) or
// 2 (outline).
Border border(const QString &bg_color_hex, const QString &outline_color_hex, qint64 outline_width);

}  // namespace burnin
