/*
 * Compares a built form with a table of expected objects through Qt's meta-object data, and finds
 * methods whose names fit the automatic slot pattern. Both checks return readable lines instead of
 * stopping at the first difference, so one run shows them all.
 */
#include "support/formcheck.h"

#include <QMetaMethod>
#include <QObject>
#include <QVariant>

namespace formcheck {
namespace {

QObjectList namedObjects(const QObject &form, const QString &name)
{
    QObjectList found;
    if (form.objectName() == name)
        found << const_cast<QObject *>(&form);
    // findChildren searches descendants only, which is why the form itself is tested separately
    // above.
    for (QObject *child : form.findChildren<QObject *>(name))
        found << child;
    return found;
}

QString shownText(const QObject &object)
{
    // The first property the class declares wins, even when its value is empty.
    for (const char *property : {"text", "title", "windowTitle"}) {
        if (object.metaObject()->indexOfProperty(property) >= 0)
            return object.property(property).toString();
    }
    return QString();
}

}  // namespace

QStringList mismatches(const QObject &form, const QList<Expected> &table)
{
    QStringList out;
    for (const Expected &row : table) {
        const QObjectList found = namedObjects(form, row.name);
        // With no object or several there is no single one to compare, so class and text are
        // skipped for this row.
        if (found.size() != 1) {
            out << QStringLiteral("%1: %2 objects of that name").arg(row.name).arg(found.size());
            continue;
        }
        const QObject &object = *found.first();
        const QString className = QString::fromLatin1(object.metaObject()->className());
        // The exact class is compared: a subclass of the expected one is a mismatch.
        if (className != row.className)
            out << QStringLiteral("%1: class %2, expected %3").arg(row.name, className, row.className);
        if (row.text && shownText(object) != *row.text)
            out << QStringLiteral("%1: text \"%2\", expected \"%3\"").arg(row.name, shownText(object), *row.text);
    }
    return out;
}

QStringList autoConnectedHooks(const QObject &host)
{
    QObjectList objects = host.findChildren<QObject *>();
    objects << const_cast<QObject *>(&host);
    QStringList prefixes;
    for (const QObject *object : objects) {
        if (!object->objectName().isEmpty())
            prefixes << QStringLiteral("on_") + object->objectName() + QLatin1Char('_');
    }
    QStringList out;
    const QMetaObject *meta = host.metaObject();
    // Counting from 0 takes in inherited methods too.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QString signature = QString::fromLatin1(meta->method(i).methodSignature());
        for (const QString &prefix : prefixes) {
            if (signature.startsWith(prefix)) {
                out << signature;
                // Lists a method once even if two prefixes fit: with objects "a" and "a_b",
                // "on_a_b_clicked()" matches both.
                break;
            }
        }
    }
    return out;
}

}  // namespace formcheck
