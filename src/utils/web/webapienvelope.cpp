#include "utils/web/webapienvelope.h"

#include "utils/settings/aescrypto.h"
#include "utils/media/fileutil.h"
#include "utils/settings/webapisettings.h"

namespace webapi {

QByteArray quote(const QString &text, bool plusForSpace)
{
    QByteArray out = text.toUtf8().toPercentEncoding(plusForSpace ? QByteArray(" ") : QByteArray());
    // toPercentEncoding keeps exactly letters, digits and "-._~" unreserved.
    if (plusForSpace)
        out.replace(' ', '+');
    return out;
}

QString unquote(const QByteArray &text, bool plusIsSpace)
{
    QByteArray raw = text;
    if (plusIsSpace)
        raw.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

QString encodeDevinfo(const DevInfoRecord &rec)
{
    const QByteArray once = ojson::dumps(rec.toJson(), true);
    const QByteArray twice = ojson::dumps(ojson::Value(QString::fromUtf8(once)), true);
    return QString::fromLatin1(quote(QString::fromLatin1(twice.toBase64())));
}

std::optional<DevInfoRecord> decodeDevinfo(const QString &encoded)
{
    const auto raw = QByteArray::fromBase64Encoding(unquote(encoded.toLatin1()).toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!raw)
        return std::nullopt;
    const auto outer = ojson::loads(raw.decoded);
    if (!outer || !outer->isString())
        return std::nullopt;
    const auto inner = ojson::loads(outer->toString().toUtf8());
    if (!inner)
        return std::nullopt;
    return DevInfoRecord::fromJson(*inner);
}

QString makeSign(qint64 t)
{
    return utool::get_md5(webapi_settings::signPrefix() + QString::number(t) + QLatin1Char('_')
                   + QString::number(t - webapi_settings::signOffset()) + webapi_settings::signSuffix());
}

QString formValueText(const ojson::Value &v)
{
    switch (v.kind()) {
    case ojson::Value::Kind::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ojson::Value::Kind::Int:
        return QString::number(v.toInt());
    case ojson::Value::Kind::Double:
        return ojson::float_repr(v.toDouble());
    case ojson::Value::Kind::String:
        return v.toString();
    case ojson::Value::Kind::Null:
        return QString();
    default:
        return QString::fromUtf8(ojson::dumps(v, false));
    }
}

QByteArray formEncode(const ojson::Value &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields.members()) {
        if (value.isNull())
            continue;
        if (!out.isEmpty())
            out += '&';
        out += quote(name, true) + '=' + quote(formValueText(value), true);
    }
    return out;
}

QList<QPair<QString, QString>> formDecode(const QByteArray &body)
{
    QList<QPair<QString, QString>> out;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        out.append({unquote(name, true), unquote(value, true)});
    }
    return out;
}

}  // namespace webapi
