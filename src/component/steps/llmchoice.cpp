/*
 * Fills a vendor box and a model box from the configured list and keeps them in step. Positions,
 * not names, link the boxes, the list and the stored choices. Call bind() once for a pair of
 * boxes, as a second call would connect the handlers again.
 */
#include "component/steps/llmchoice.h"

#include "config/appglobal.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"

#include "kit/combobox.h"

#include <QSignalBlocker>
#include <QStringList>
#include <QVariantMap>

namespace llmchoice {

namespace {

constexpr int kOnlineVendor = 0;

QVariantList vendors() { return appglobal.llmconfig.value(QStringLiteral("models")).toList(); }

QStringList models_of(int vendor)
{
    // A vendor box without entries reports -1, which gives an empty model list here.
    const QVariantList all = vendors();
    return vendor >= 0 && vendor < all.size() ? all[vendor].toMap().value(QStringLiteral("models")).toStringList()
                                              : QStringList();
}

void fill_models(kit::ComboBox &model, int vendor)
{
    // Clearing and refilling would emit index changes, and the handler in bind() would store them
    // as the user's model. With signals blocked, the setting survives a change of vendor and is
    // read again on return to the online one.
    const QSignalBlocker quiet(model);
    model.clear();
    model.addItems(models_of(vendor));
    const qint64 stored = vendor == kOnlineVendor ? settingInt(settingkeys::llm_model) : 0;
    // A stored position beyond the list falls back to the first model: 6 with 4 models gives 0.
    model.setCurrentIndex(stored >= 0 && stored < model.count() ? int(stored) : 0);
}

}  // namespace

void bind(QObject *context, kit::ComboBox &vendor, kit::ComboBox &model, qint64 stored_vendor,
          const std::function<void(int vendor)> &store_vendor)
{
    {
        const QSignalBlocker quiet(vendor);
        vendor.clear();
        for (const QVariant &entry : vendors())
            vendor.addItem(entry.toMap().value(QStringLiteral("name")).toString());
        vendor.setCurrentIndex(stored_vendor >= 0 && stored_vendor < vendor.count() ? int(stored_vendor) : 0);
    }
    fill_models(model, vendor.currentIndex());
    kit::ComboBox *models = &model;
    QObject::connect(&vendor, &kit::ComboBox::currentIndexChanged, context, [models, store_vendor](int index) {
        fill_models(*models, index);
        store_vendor(index);
    });
    kit::ComboBox *vendors_box = &vendor;
    QObject::connect(&model, &kit::ComboBox::currentIndexChanged, context, [vendors_box](int index) {
        // Picking model 2 of another vendor leaves the online model's setting as it was.
        if (vendors_box->currentIndex() == kOnlineVendor)
            RegWindowSettings.setValue(QString::fromLatin1(settingkeys::llm_model), index);
    });
}

}  // namespace llmchoice
