#pragma once

#include "server/subtitle/wordalign.h"
#include "server/subtitle/wordsegmenter.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

// Sentence groups closed by punctuation, and balanced splitting of groups wider than the
// line limit. Widths are visual columns: East Asian Wide, Fullwidth and Ambiguous count 2.
namespace sentencebuilder {

int get_visual_length(const QString &text);

// True when token i closes a sentence group: its trimmed text is one of the 13 marks,
// except a full stop between two digits ("3.14" stays one number).
bool closes_group(const std::vector<AlignedToken> &tokens, size_t i);

struct Piece {
    size_t begin = 0;  // token range [begin, end) within the group
    size_t end = 0;
};
// Pieces that together hold every token of the group once, in order.
std::vector<Piece> split_long_sentence(std::span<const AlignedToken> tokens, int limit,
                                       const WordSegmenter &segmenter = default_word_segmenter());

// Exactly split_count lines (1 when split_count <= 1 or the text is blank), balanced by
// character counts over whole words.
QStringList split_text_into_lines(const QString &text, int split_count = 2,
                                  const WordSegmenter &segmenter = default_word_segmenter());

}  // namespace sentencebuilder
