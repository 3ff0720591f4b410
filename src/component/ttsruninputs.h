#pragma once

#include "utils/orderedjson.h"
#include "utils/subtitle/srtrow.h"

#include <QList>
#include <QString>

class TTSThread;

// What every dubbing editor hands the speech worker before a run: copies of its voice, mode,
// emotion and segment records, so the worker never reads the editor's own while it runs.
struct TtsRunInputs {
    const ojson::Value &select_voice;
    const ojson::Value &tts_type;
    const ojson::Value &emo_json;
    const QString &success_cut_dir;
    const QList<srt_row> &srt_data_list;
};

void copy_tts_run_inputs(TTSThread &worker, const TtsRunInputs &inputs);
