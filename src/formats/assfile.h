#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// The ASS file around the dialogue lines (formats/asstext.h): its header with one style
// "CustomStyle", and the file's bytes. The style's values come resolved: an installed family,
// colours in ASS form, the border case decided.
namespace assfile {

struct Style {
    QString family;
    qint64 font_size = 0;
    QString primary_colour;  // "&HAABBGGRR&"
    QString outline_colour;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int border_style = 1;  // 1 outline, 3 box
    qint64 outline = 0;
    qint64 alignment = 2;
    qint64 margin_v = 0;
    int play_res_x = 0;
    int play_res_y = 0;
};

// Whether `text` can stand in a style field: a style line has no quoting, so a comma (or a line
// break) would shift every later field.
bool fits_style_field(QStringView text);

// The ten header lines, each ended by "\n"; nothing when the family does not fit a style field.
std::optional<QString> ass_header(const Style &style);

// An ASS file as the export writes it: UTF-8 with a byte-order mark.
QByteArray ass_file_bytes(const QString &ass_text);

}  // namespace assfile
