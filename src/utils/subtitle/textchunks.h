#pragma once

#include <QString>
#include <QStringList>

// A long transcript cut into even chunks for proofreading, one language-model request each.
namespace textchunks {

struct TextChunks {
    QStringList chunks;
    // separators[i] is what lay between chunks[i] and chunks[i + 1] in the text: line feeds,
    // blank lines and the white space the chunks were trimmed of; empty where a line was cut.
    QStringList separators;

    // `texts` (one per chunk, in order; a missing one is the chunk itself) put back together
    // with the separators between them.
    QString join(const QStringList &texts) const;
};

// Cuts the trimmed text into at most ceil(length / max_chars) chunks that every one but the last
// fill to the same target length, counted in characters without the line feeds between pieces;
// a line is cut only where a chunk is full, and blank lines reach no chunk. A text of at most
// max_chars characters is one chunk as it is.
TextChunks split_text_into_chunks(const QString &text, int max_chars = 1800);

}  // namespace textchunks
