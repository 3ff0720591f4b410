#include "views/home/startupanswer.h"

#include "utils/isset.h"

#include <QStringList>

namespace startup_answer {

namespace {

// The first of `keys` missing from `record`, as "<prefix>.<key>"; empty when all are there.
QString firstMissing(const QVariantMap &record, const QString &prefix, const QStringList &keys)
{
    for (const QString &key : keys) {
        if (!record.contains(key))
            return prefix + QLatin1Char('.') + key;
    }
    return QString();
}

QString missingRecordKey(const QVariantMap &data, bool engineInstalled)
{
    QStringList records = {QStringLiteral("appInfo"), QStringLiteral("aboutInfo"), QStringLiteral("homeMessage"),
                           QStringLiteral("appUpdate")};
    if (engineInstalled)
        records << QStringLiteral("upService");
    for (const QString &name : records) {
        if (!data.contains(name) || data.value(name).typeId() != QMetaType::QVariantMap)
            return name;
    }
    const QVariantMap appInfo = data.value(QStringLiteral("appInfo")).toMap();
    QString missing = firstMissing(appInfo, QStringLiteral("appInfo"),
                                   {QStringLiteral("showqun"), QStringLiteral("showurl"), QStringLiteral("hideprivacy"),
                                    QStringLiteral("appname")});
    if (missing.isEmpty())
        missing = firstMissing(data.value(QStringLiteral("aboutInfo")).toMap(), QStringLiteral("aboutInfo"),
                               {QStringLiteral("qrurl")});
    const QVariantMap notice = data.value(QStringLiteral("homeMessage")).toMap();
    if (missing.isEmpty())
        missing = firstMissing(notice, QStringLiteral("homeMessage"), {QStringLiteral("show")});
    if (missing.isEmpty() && is_set(notice.value(QStringLiteral("show"))))
        missing = firstMissing(notice, QStringLiteral("homeMessage"),
                               {QStringLiteral("title"), QStringLiteral("content"), QStringLiteral("isexit")});
    return missing;
}

}  // namespace

Outcome judge(const QVariantMap &res, bool engineInstalled)
{
    Outcome out;
    const QVariant code = res.value(QStringLiteral("code"));
    if (!is_set(code)) {
        out.verdict = Verdict::NoSuccessCode;
        return out;
    }
    const QVariantMap data = res.value(QStringLiteral("data")).toMap();
    if (code.toInt() == 1003 || data.isEmpty()) {
        out.verdict = Verdict::Refused;
        out.message = res.value(QStringLiteral("msg")).toString();
        return out;
    }
    out.missingKey = missingRecordKey(data, engineInstalled);
    out.verdict = out.missingKey.isEmpty() ? Verdict::Accepted : Verdict::MissingKey;
    return out;
}

}  // namespace startup_answer
