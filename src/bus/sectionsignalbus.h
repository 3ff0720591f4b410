#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The signals every section (subtitles, dubbing, video) carries between its pages, editors and
// draft rows. Each section has its own instance, so nothing crosses from one section to another.
class SectionSignalBus : public QObject {
    Q_OBJECT
public:
    SectionSignalBus() = default;

signals:
    void alldeleteBus(bool leaving);
    void delete_item(const QString &vid, const QString &objectName);
    void opentohome();
    void opentoedit(const QVariantMap &item);
    void upsrtcount(const QString &vid, int count);
    // The change triple: an editor changed one column of its draft ...
    void up_home_dbdata(const QString &vid, const QString &field, const QVariant &value);
    // ... and the home page has stored it.
    void up_record_data(const QString &vid, const QString &field, const QVariant &value);
};
