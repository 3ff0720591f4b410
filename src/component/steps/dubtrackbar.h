#pragma once

#include <QString>

class SimpleMediaPlayBar;
namespace kit {
class BodyLabel;
}

// The dubbing pages' player of the finished dubbed track, with its caption.
namespace dubtrackbar {

// Loads `track` into the bar and shows both; an empty `track` lets go of the file and hides
// them. Nothing without a bar.
void show_track(SimpleMediaPlayBar *bar, kit::BodyLabel *caption, const QString &track);

// Plays or pauses the finished track; without a track on disk or a bar only asks to dub first.
void toggle_track(SimpleMediaPlayBar *bar, const QString &track);

}  // namespace dubtrackbar
