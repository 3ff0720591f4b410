#pragma once

#include <QList>
#include <QVariantMap>

// Voice lists shared by the voice library and the voice pickers; replaced whole, never edited in place.
class VoicesListData final {
public:
    QList<QVariantMap> myvoicesList;   // the user's voices, in database order
    QList<QVariantMap> myfavvoicelist;
    QList<QVariantMap> voicelist;      // the gallery voices
};

VoicesListData &voicesListData();
// Not for use during static initialisation of other files.
inline VoicesListData &voice_data = voicesListData();
