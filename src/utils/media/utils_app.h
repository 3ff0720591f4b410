#pragma once

#include <QString>

#include <optional>

// Where the local inference engine's files lie. Every field is none until the main window
// fills the record; afterwards each holds a path. Written on the UI thread only, before
// engine jobs start; workers only read it.
class AppUtils final {
public:
    std::optional<QString> serverdir;
    std::optional<QString> temppath;
    std::optional<QString> ffmpeg_dir;
    std::optional<QString> qwen3_asr_model;
    std::optional<QString> qwen3_forced_aligner_model;
    std::optional<QString> silero_vad_model;
    std::optional<QString> bs_roformer_model;
    std::optional<QString> index_tts2model;
};

extern AppUtils utils_app;

// Fills `record` from the engine folder: derived paths absolute and clean, the work folder
// created, the f16 recognition and synthesis models preferred when present, and the engine's
// ffmpeg folder put first on PATH. False when the work folder cannot be created.
bool fill_engine_paths(AppUtils &record, const QString &servicedir, const QString &backend);
