// The order-keeping JSON reader: anything it accepts is written and read back to the same text.
#include "fuzzinput.h"

#include "json/orderedjson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<ojson::Value> value = ojson::loads(fuzzinput::bytes(data, size));
    if (!value)
        return 0;
    const QByteArray once = ojson::dumps(*value, true);
    const std::optional<ojson::Value> again = ojson::loads(once);
    fuzzinput::require(again.has_value());
    fuzzinput::require(ojson::dumps(*again, true) == once);
    ojson::dumps(*value, false, 4);
    value->toVariant();
    return 0;
}
