#pragma once

#include "component/section/tabhostview.h"

class ListSoundView;
class MyAddSoundView;

// The voice library: the user's voices and the read-only gallery in two tabs, with the create
// button at the right of the tab bar on both. The gallery's cards are built on its first visit.
class SoundsView final : public TabHostView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SoundsView)
public:
    explicit SoundsView(QWidget *parent = nullptr);

    MyAddSoundView *my_sound;
    ListSoundView *list_sound;
};
