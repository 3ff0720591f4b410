#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QObject;

// Checks of a built form against a small table, for form tests.
namespace formcheck {

// One object of a form: its object name, its class as moc names it ("kit::BodyLabel",
// "QVBoxLayout") and, where given, the text it shows (a `text` property, else a `title`,
// else the window title).
struct Expected {
    QString name;
    QString className;
    std::optional<QString> text = std::nullopt;
};

// What differs between `form` (the host and its descendants) and `table`: a name that is
// missing or taken twice, another class, another text. Empty when they agree; compare it
// with an empty list so that a failure prints every difference.
QStringList mismatches(const QObject &form, const QList<Expected> &table);

// Meta-methods of `host` named `on_<child object>_...`, which setupUi's connectSlotsByName
// wires by name: a hook declared as a slot and connected by hand as well runs twice. Hooks
// are plain methods, so this is empty.
QStringList autoConnectedHooks(const QObject &host);

}  // namespace formcheck
