#pragma once

#include <QWidget>

class ListSoundView;
class MyAddSoundView;
class QHBoxLayout;
class QStackedLayout;
class QVBoxLayout;
namespace kit {
class HorizontalSeparator;
class Pivot;
class PrimaryPushButton;
}  // namespace kit

// The voice library: the user's voices and the read-only gallery in two tabs, with the create
// button at the right of the tab bar. The gallery's cards are built on its first visit.
class SoundsView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SoundsView)
public:
    explicit SoundsView(QWidget *parent = nullptr);

    // Shows tab `index`; the first visit of the gallery builds its cards 300 ms later.
    void on_tab_clicked(int index);

    QVBoxLayout *main_layout;
    kit::Pivot *pivot;
    kit::PrimaryPushButton *action_button;
    QHBoxLayout *top_row_layout;
    kit::HorizontalSeparator *separator;
    QVBoxLayout *header_layout;
    QWidget *container_widget;
    QStackedLayout *stacked_layout;
    MyAddSoundView *my_sound;
    ListSoundView *list_sound;

private:
    // The tab bar with its button at the right and a 1-px line under it.
    void _build_header();
};
