// Decoding of the web API's answers (the encrypted `data` member) and of its request encoding.
#include "fuzzinput.h"

#include "json/orderedjson.h"
#include "utils/settings/aescrypto.h"
#include "utils/web/webapianswer.h"
#include "utils/web/webapienvelope.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const AesCryptoPhp cipher(QStringLiteral("fuzz-host|1000|SERIAL|Linux"));
    const QByteArray input = fuzzinput::bytes(data, size);
    const QString text = QString::fromLatin1(input);
    webapi::decodeAnswerData(QVariant(text), cipher);
    // Input that is valid Base64 of a ciphertext reaches the padding and payload steps.
    webapi::decodeAnswerData(QVariant(cipher.core().encrypt(input)), cipher);
    if (const auto answer = ojson::loads(input); answer && answer->isObject())
        webapi::decodeAnswerData(answer->toVariant().toMap().value(QStringLiteral("data")), cipher);
    webapi::decodeDevinfo(text);
    webapi::formDecode(input);
    webapi::unquote(input, true);
    return 0;
}
