#pragma once

#include "ui_sound_item_ui.h"

#include "kit/cardwidget.h"

#include <QVariantMap>

// One card of the voice library. An own voice (a record with an id) is listened to, edited and
// deleted; a gallery voice (no id) is listened to and copied into the user's voices.
class SoundItem final : public kit::CardWidget, public Ui_SoundItemForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SoundItem)
public:
    explicit SoundItem(QWidget *parent = nullptr);

    QVariantMap item;

    void add_data(const QVariantMap &item);

    void _on_play();
    void _on_edit();
    void _on_delete();
    void _on_addvoice();
    void _on_player_state_changed(const QString &wavpath, bool is_playing);

signals:
    void delete_bus();
    void edit_bus(const QVariantMap &item);

private:
    bool _is_own_voice() const;
    QString _wavpath16k() const;
};
