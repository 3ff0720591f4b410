/*
 * Splits text at ICU's word boundaries, using one lazily made iterator per thread. Without an
 * iterator, cut returns the text as a single word.
 */
#include "server/subtitle/wordsegmenter.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

// A break iterator is not shareable between threads; each thread keeps its own.
icu::BreakIterator *thread_iterator()
{
    // Made on a thread's first call. A failed creation is kept as null, so that thread does not
    // try again.
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createWordInstance(icu::Locale::getChinese(), status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return it.get();
}

}  // namespace

QStringList IcuWordSegmenter::cut(const QString &text) const
{
    QStringList words;
    if (text.isEmpty())
        return words;
    icu::BreakIterator *it = thread_iterator();
    if (!it) {
        words.append(text);
        return words;
    }
    const icu::UnicodeString u(reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
    it->setText(u);
    int32_t start = it->first();
    // Every stretch between boundaries is appended, spaces and punctuation included, so nothing is
    // lost. ICU offsets count UTF-16 units, as QString does, and need no conversion.
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        words.append(text.mid(start, end - start));
    it->setText(icu::UnicodeString());
    return words;
}

const WordSegmenter &default_word_segmenter()
{
    static const IcuWordSegmenter segmenter;
    return segmenter;
}
