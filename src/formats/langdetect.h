#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Statistical language identification of a text. Deterministic: the same text always gives
// the same code ("en", "zh", "zh-Hant", ...).
namespace langdetect {

// Nothing, with a reason, when the text holds no letters or the detector finds no language.
std::optional<QString> detect(const QString &text, QString *error = nullptr);

struct Detection {
    QString code;                           // the language most of the text is in
    bool reliable = false;                  // the detector is sure (short texts seldom are)
    QList<std::pair<QString, int>> shares;  // the languages found and their percent of the text
};
Detection identify(const QString &text);  // an empty code: no language found

}  // namespace langdetect
