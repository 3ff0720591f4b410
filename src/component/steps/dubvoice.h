#pragma once

#include "json/orderedjson.h"

#include <QList>
#include <QString>

class DubTableWidget;
class QWidget;
namespace srtrow {
struct srt_row;
}  // namespace srtrow
namespace kit {
class DropDownPushButton;
}

// The voice choices of the dubbing editors: the fixed voice, a row's own voice and the
// reference audio dialog; what a page stores or emits afterwards is its own.
namespace dubvoice {

// Runs a new voice picker (a closed picker never hands back an earlier choice) and on a pick
// stores it, in its record order, in `voice`. True when a voice was picked.
bool pick_into(ojson::Value &voice);

// Shows `voice` as the fixed voice: its title on `button`, its sample as `clone_wav_path` and the
// listen button. False, with nothing changed, for a voice without a title.
bool show_fixed(const ojson::Value &voice, kit::DropDownPushButton &button, QString &clone_wav_path,
                QWidget &listen);

// Gives row `index` its own voice, in the table and the rows. False, with nothing changed, when
// there is no such row.
bool set_row_voice(QList<srtrow::srt_row> &rows, DubTableWidget *table, const ojson::Value &voices, int index);

// Stops any preview and asks for a reference audio file; empty when cancelled.
QString ask_reference_audio(QWidget *parent);

}  // namespace dubvoice
