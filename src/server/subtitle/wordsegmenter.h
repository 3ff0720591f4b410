#pragma once

#include <QString>
#include <QStringList>

// Cuts text into words; the words joined in order give back the text exactly.
class WordSegmenter {
public:
    virtual ~WordSegmenter() = default;
    virtual QStringList cut(const QString &text) const = 0;
};

// Dictionary-based segmentation of Chinese (and word boundaries of other scripts) by ICU.
// Safe to use from several threads at once.
class IcuWordSegmenter final : public WordSegmenter {
public:
    QStringList cut(const QString &text) const override;
};

const WordSegmenter &default_word_segmenter();
