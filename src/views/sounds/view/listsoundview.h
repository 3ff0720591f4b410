#pragma once

#include "component/section/tabhostpage.h"
#include "views/sounds/view/soundcommonview.h"

// The read-only voice gallery of the engine folder. Its file is read at construction; its cards
// are built once, on the first display of its tab.
class ListSoundView final : public SoundCommonView, public TabHostPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListSoundView)
public:
    explicit ListSoundView(QWidget *parent = nullptr);

    bool is_init = false;

    void add_sound_items() override;
    void get_data_list() override;
    void _init_view_load();

    bool offers_init_loadview() const override { return true; }
    void _on_init_loadview() override { _init_view_load(); }
    std::optional<bool> init_load_done() const override { return is_init; }
};
