#pragma once

#include "server/steps/translationjob.h"

#include <QList>
#include <QString>

// What the translation panel needs of the page whose rows it translates: the rows' texts, and
// where the translations go. The page keeps its grid, its row list and its working file.
class TranslationRows {
public:
    virtual ~TranslationRows() = default;

    virtual int translation_row_count() const = 0;
    virtual QString translation_source(int row) const = 0;
    virtual bool row_has_translation(int row) const = 0;
    // A run's translations stand in the rows: a full re-run asks first and clears them.
    virtual bool translated_before() const = 0;
    // Another job of the page runs: no translation starts.
    virtual bool translation_blocked() const { return false; }

    // A streamed row's translation.
    virtual void take_row_translation(int row, const QString &translation) = 0;
    // A batch's answers, each for a grid row.
    virtual void take_batch_translations(int index, const QList<TranslationJob::Answer> &answers) = 0;
    // Empties every translation without asking; called only when there are rows.
    virtual void clear_translations() = 0;

protected:
    TranslationRows() = default;
    TranslationRows(const TranslationRows &) = default;
    TranslationRows &operator=(const TranslationRows &) = default;
};
