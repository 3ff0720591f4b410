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

// `name` when data holds no record of that name.
QString missingRecord(const QVariantMap &data, const QString &name)
{
    return data.value(name).typeId() == QMetaType::QVariantMap ? QString() : name;
}

QString missingStartKey(const QVariantMap &data)
{
    for (const QString &name : {QStringLiteral("appInfo"), QStringLiteral("aboutInfo")}) {
        if (const QString missing = missingRecord(data, name); !missing.isEmpty())
            return missing;
    }
    const QString missing = firstMissing(data.value(QStringLiteral("appInfo")).toMap(), QStringLiteral("appInfo"),
                                         {QStringLiteral("showqun"), QStringLiteral("showurl"),
                                          QStringLiteral("hideprivacy"), QStringLiteral("appname")});
    if (!missing.isEmpty())
        return missing;
    return firstMissing(data.value(QStringLiteral("aboutInfo")).toMap(), QStringLiteral("aboutInfo"),
                        {QStringLiteral("qrurl")});
}

}  // namespace

Outcome judge(const QVariantMap &res)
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
    out.missingKey = missingStartKey(data);
    out.verdict = out.missingKey.isEmpty() ? Verdict::Accepted : Verdict::MissingKey;
    return out;
}

QString missingNoticeKey(const QVariantMap &data)
{
    const QString name = QStringLiteral("homeMessage");
    if (const QString missing = missingRecord(data, name); !missing.isEmpty())
        return missing;
    const QVariantMap notice = data.value(name).toMap();
    const QString missing = firstMissing(notice, name, {QStringLiteral("show")});
    if (!missing.isEmpty() || !is_set(notice.value(QStringLiteral("show"))))
        return missing;
    return firstMissing(notice, name, {QStringLiteral("title"), QStringLiteral("content"), QStringLiteral("isexit")});
}

QString missingUpdateKey(const QVariantMap &data)
{
    return missingRecord(data, QStringLiteral("appUpdate"));
}

QString missingEngineOfferKey(const QVariantMap &data)
{
    return missingRecord(data, QStringLiteral("upService"));
}

}  // namespace startup_answer
