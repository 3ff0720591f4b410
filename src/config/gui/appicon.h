#pragma once

#include <QIcon>

// The program's icon, decoded once for the whole process: a QIcon of the file holds every size
// the file has as a pixmap, so each place that loaded it anew kept another copy of them all.
// Call on the user-interface thread once the application object exists.
QIcon applicationIcon();
// Starts decoding the file on a worker thread, for the first applicationIcon() to take up; call
// once the application object exists, on its thread, before that first call.
void prepareApplicationIcon();
