#include "config/redaction.h"

#include "config/appglobal.h"

QString redact_secrets(const QString &value)
{
    QString out = value;
    for (const QString &secret : {appglobal.token, appglobal.deepseekapi}) {
        if (!secret.isEmpty())
            out.replace(secret, QStringLiteral("***"));
    }
    return out;
}
