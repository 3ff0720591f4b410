// The settings store's file reader, on whatever bytes the file holds.
#include "fuzzinput.h"

#include "platform/settingsstore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    platform::SettingsStore store(fuzzinput::asFile(data, size, ".json"));
    const auto all = store.all();
    QVariant value;
    store.read(QStringLiteral("token"), &value);
    if (all) {
        // Every listed name reads back.
        for (const auto &[name, stored] : *all)
            fuzzinput::require(store.read(name, &value) == platform::SettingsStore::Status::Ok);
    }
    return 0;
}
