#include "utils/web/webapianswer.h"

#include "config/devlog.h"
#include "utils/settings/aescrypto.h"

#include <QStringDecoder>

namespace webapi {

std::optional<ojson::Value> decodeAnswerData(const QVariant &data, const AesCryptoPhp &cipher)
{
    if (data.typeId() != QMetaType::QString)
        return std::nullopt;
    const auto plain = cipher.decrypt(data.toString());
    if (!plain)
        return std::nullopt;
    const auto json = QByteArray::fromBase64Encoding(plain->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!json)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(json.decoded);
    if (utf8.hasError())
        return std::nullopt;
    return ojson::loads(text.toUtf8());
}

QString encodeAnswerData(const ojson::Value &payload, const AesCryptoPhp &cipher)
{
    return cipher.encrypt(QString::fromLatin1(ojson::dumps(payload, false).toBase64()));
}

}  // namespace webapi

QVariant get_ajax_data(const QVariantMap &res)
{
    const auto payload = webapi::decodeAnswerData(res.value(QStringLiteral("data")), _aesCryptophp());
    if (!payload) {
        dev_log(QStringLiteral("解密接口数据失败 ") + QStringLiteral("undecodable data"));
        return QVariantMap();
    }
    return payload->toVariant();
}
