#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// What of a row's cue text is shown, the one rule of every writer (SRT, WebVTT, TXT, the burn-in's
// ASS) and of the overlay over the player:
// - an ASS override block ("{\...}") is never text; a position code \an1-\an9 in the blocks that
//   open a field places the cue, every other block is dropped;
// - a line that shows no text (markup alone, "</font>") joins the line before it, the first such
//   line the one after it, and blank lines go, so no cue holds an empty line;
// - a row with one text shows it in every layout; a field of markup alone holds none.
namespace cuemarkup {

// In the order of the burn-in's style index.
enum class Layout { TranslationAbove, TranslationOnly, SourceAbove, SourceOnly };

// The layout a style text names ("译文在上", "双语-原文在上", "仅译文", "仅原文"); source only for
// any other text.
Layout layout_of_text(const QString &style);
// The layout of a burn-in style index; nothing for an index outside the list.
std::optional<Layout> layout_of_index(qint64 styleindex);

// The numpad position (1-9) of the first \an code in the override blocks that open `field`; 0 for
// none.
int position(QStringView field);

// `field` as shown: override blocks out, lines that show nothing joined to their neighbours, blank
// lines out; the lines joined by "\n". Empty when nothing in it shows.
QString shown_field(QStringView field);

struct Cue {
    int position = 0;   // 1-9 as on a numpad (8 top centre); 0 the style's own place
    QStringList fields;  // shown fields top to bottom, each as shown_field gives it; empty when nothing shows
};

// The cue of a row in `layout`. The position is the source's, else the translation's, whatever the
// layout shows. Without a layout, a row with two texts shows nothing.
Cue cue(std::optional<Layout> layout, QStringView source, QStringView translation);

}  // namespace cuemarkup
