#pragma once

#include "views/sounds/view/soundcommonview.h"

// The user's own voices, from the sounds table; the one writer of voice_data.myvoicesList.
class MyAddSoundView final : public SoundCommonView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyAddSoundView)
public:
    explicit MyAddSoundView(QWidget *parent = nullptr);

    void get_data_list() override;
    // Reads the user's voices into voice_data.myvoicesList, also while no library page exists.
    static QList<QVariantMap> publish_voices();
};
