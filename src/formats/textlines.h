#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Code points and line ends of subtitle text, as the readers and the language tests count them.
namespace textlines {

qsizetype code_point_count(QStringView text);
// Calls f(char32_t) for each code point; a lone surrogate is passed as it is.
template <typename F>
void for_each_code_point(QStringView text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        f(c);
    }
}
// CR LF and lone CR become LF, in place.
void normalize_line_ends(QString &text);

}  // namespace textlines
